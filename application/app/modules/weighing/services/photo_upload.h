#pragma once
// The upload of a saved line's photo that every weighing screen uses: up to three attempts, 600 ms and then
// 1200 ms apart on the Clock, none after the third.
#include "app/shared/models/upload_weighing_image_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace vantora {

class IWeighingService;

// The first answer that came (the caller reads its URL), or none after three failed attempts. The service is
// looked up again for each attempt, since the waits between them outlast whoever started the upload: a
// lookup that answers none ends the upload.
QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageWithRetry(
    std::function<IWeighingService*()> service, QString file, qint64 weighingInId);

}  // namespace vantora
