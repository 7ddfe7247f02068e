#pragma once
// Downloads of plain files (the shop's bill logo) through a client of their own: no base address, no default
// headers, so no session token ever goes with them.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vantora {

class Network {
 public:
  // A download that has not finished by then is abandoned: one hung server must not hold up later callers.
  static constexpr qint64 kDownloadTimeoutMs = 30000;

  static Network& instance();

  // The body of a 2xx answer to a GET of `url`; none for any failure (malformed URL, transport, status
  // outside 200-299, time-out on the Clock). Nothing is logged.
  QCoro::Task<std::optional<QByteArray>> obtainBytesFromUrl(QUrl url, qint64 timeoutMs = kDownloadTimeoutMs);

 private:
  Network();
  std::unique_ptr<QNetworkAccessManager> client_;
};

}  // namespace vantora
