// Saves one user's offline credentials and kills itself (SIGKILL, no clean-up) as soon as that user's name
// is on disk: the moment an interrupted save is at its most dangerous. Arguments: user, password, token.
#include "app/core/async.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/data_protection.h"

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

namespace {

using vantora::KeyValueContainer;
using vantora::UserSessionRepository;

vantora::detail::Detached killOnceOnDisk(KeyValueContainer& store) {
  co_await store.waitForPendingWrites();
  std::raise(SIGKILL);
}

QCoro::Task<> save(QString user, QString password, QString token) {
  co_await UserSessionRepository::instance().saveOfflineCredentials(std::nullopt, password, token, user);
  std::printf("saved\n");
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  if (argc < 4) return 2;
  vantora::DataProtection::Options options;
  options.useSecretService = false;
  const vantora::DataProtection::CurrentUserScope protection(options);
  const QString user = QString::fromLocal8Bit(argv[1]);
  auto& store = KeyValueContainer::defaultContainer();
  bool armed = true;
  auto subscription = store.listen([&] {
    const auto name = store.read(QString::fromLatin1(UserSessionRepository::kOfflineUsername));
    if (armed && name && name->is_string() && QString::fromStdString(name->get<std::string>()) == user) {
      armed = false;
      killOnceOnDisk(store);
    }
  });
  auto saving = save(user, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  return app.exec();
}
