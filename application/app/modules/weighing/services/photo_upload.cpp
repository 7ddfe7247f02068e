/*
 * Sends one photo in a loop that returns at the first answer. An attempt that comes back empty and
 * one that raises count the same: both are logged with their duration and lead to the next try,
 * while a missing service ends the loop at once.
 */
#include "app/modules/weighing/services/photo_upload.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/modules/weighing/services/i_weighing_service.h"

#include <QDebug>

namespace vantora {

QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageWithRetry(
    std::function<IWeighingService*()> service, QString file, qint64 weighingInId) {
  qDebug().noquote() << "[UPLOAD] start" << weighingInId;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    IWeighingService* current = service ? service() : nullptr;
    if (!current) {
      qDebug().noquote() << "[UPLOAD] no service left before attempt" << attempt;
      co_return std::nullopt;
    }
    const qint64 started = Clock::instance().msecsSinceEpoch();
    std::optional<UploadWeighingImageResponse> answer;
    try {
      auto uploading = current->uploadWeighingImageById(file, weighingInId);
      answer = co_await uploading;
    } catch (const std::exception& e) {
      // The exception stops here with the answer still empty, so the code below takes it as a
      // failed attempt. The wait must stay outside this handler, since C++ does not allow co_await
      // in one.
      qDebug().noquote() << "[UPLOAD] attempt" << attempt << "raised" << e.what();
    }
    const qint64 took = Clock::instance().msecsSinceEpoch() - started;
    if (answer) {
      qDebug().noquote() << "[UPLOAD] attempt" << attempt << "answered after" << took << "ms";
      co_return answer;
    }
    qDebug().noquote() << "[UPLOAD] attempt" << attempt << "failed after" << took << "ms";
    if (attempt < 3) {
      qDebug().noquote() << "[UPLOAD] waiting" << attempt * 600 << "ms";
      co_await sleepFor(attempt * 600);
    }
  }
  qDebug().noquote() << "[UPLOAD] gave up after 3 attempts";
  co_return std::nullopt;
}

}  // namespace vantora
