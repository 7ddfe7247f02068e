// Runs one synchronisation of an offline store against a given server, as the app would, and prints
// "done" at its end. The kill test starts it and kills it at a random request.
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <cstdio>

#include "app/middleware/api/api_client.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"
#include "app/middleware/api/token_source.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "support/fake_shop_session.h"

namespace {

class Token : public vantora::ITokenSource {
 public:
  explicit Token(QString token) : token_(std::move(token)) {}
  std::optional<QString> sessionToken() const override { return token_; }

 private:
  QString token_;
};

QCoro::Task<> synchronise(QString scope, QString token) {
  static Token tokens(token);
  // Branch 1 and account 1, online, no device user, no customers.
  static vantora::FakeShopSession main;
  static vantora::OfflineModeSettingsService service(tokens);
  auto store = vantora::OfflineFunctionalitiesRepository::instance(scope);
  co_await store->waitUntilDataStoresReady();
  vantora::CloudSynchronization::Options options;
  options.endPauseMs = 0;
  vantora::CloudSynchronization sync(store, service, [] { return static_cast<vantora::IShopSession*>(&main); },
                                     options);
  co_await sync.runSettingsEntry(store->transactionCount(), {});
  std::printf("done\n");
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  if (argc < 4) return 1;
  vantora::ApiClient::instance().setBaseUrl(QUrl(QString::fromLocal8Bit(argv[1])));
  const QString scope = QString::fromLocal8Bit(argv[2]);
  const QString token = QString::fromLocal8Bit(argv[3]);
  QTimer::singleShot(0, [scope, token] { synchronise(scope, token); });
  return app.exec();
}
