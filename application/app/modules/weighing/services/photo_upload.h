#pragma once
// The upload of a saved line's photo that every weighing screen uses: up to three attempts, 600 ms and then
// 1200 ms apart on the Clock, none after the third.
#include "app/shared/models/upload_weighing_image_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class IWeighingService;

// The first answer that came (the caller reads its URL), or none after three failed attempts.
QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageWithRetry(IWeighingService& service,
                                                                                     QString file,
                                                                                     qint64 weighingInId);

}  // namespace vantora
