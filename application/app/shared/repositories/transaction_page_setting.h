#pragma once
// The address of the platform's public transaction page, which the receipt's tracking QR points at:
// "transactionPageUrl" in the default key-value container, a setting of the deployment like the API's
// origin. Without a usable one, the page of the configured platform origin.
#include <QString>
#include <QUrl>

namespace vantora {

class TransactionPageSetting {
 public:
  static constexpr char kKey[] = "transactionPageUrl";
  static constexpr char kPath[] = "/transaction";

  // The stored address (http or https, with a host, no user part), without a trailing slash; else the
  // configured platform origin followed by kPath.
  static QString configured();
  // The rule of configured() for a stored text and an API origin (tests and tools).
  static QString resolve(const QString& stored, const QUrl& apiBaseUrl);
};

}  // namespace vantora
