// vantora-settings: reads and writes settings in the app's key-value containers, the same files the app
// reads at start. scripts/run points the app at the local simulator with
//   vantora-settings set apiBaseUrl http://127.0.0.1:<port>
// and gives the demo shop its defaults, each only when it is not set yet:
//   vantora-settings init KEY JSON                  (this computer's default container)
//   vantora-settings init-account ACCOUNT KEY JSON  (the settings of a shop account on this computer)
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/middleware/api/http_client.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/utils/cryptography.h"

#include <QCoreApplication>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

int usage() {
  std::fputs("usage: vantora-settings set KEY VALUE | get KEY | remove KEY | init KEY JSON |"
             " init-account ACCOUNT KEY JSON\n", stderr);
  return 2;
}

// Writes `json` under `key` when the key is absent; 0 when set (now or before), 1 for a value that is no JSON.
int initialise(vantora::KeyValueContainer& container, const QString& key, const QString& json) {
  const auto value = vantora::parseJson(json.toStdString());
  if (!value) {
    std::fprintf(stderr, "vantora-settings: the value of %s is no JSON\n", qPrintable(key));
    return 1;
  }
  if (container.read(key)) return 0;
  [[maybe_unused]] auto pending = container.write(key, *value);
  vantora::KeyValueContainer::flushAllNow();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The app's identity, so that the container is the app's own file.
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));

  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString command = args[0];
  vantora::KeyValueContainer& settings = vantora::KeyValueContainer::defaultContainer();

  if (command == QLatin1String("set") && args.size() == 3) {
    const QString& key = args[1];
    const QString& value = args[2];
    if (key == QLatin1String(vantora::ApiBaseUrlSetting::kKey)) {
      QString reason;
      if (!vantora::HttpClient::isAllowedAddress(QUrl(value, QUrl::StrictMode), &reason)) {
        std::fprintf(stderr, "vantora-settings: %s is not used by the app: %s\n", qPrintable(value), qPrintable(reason));
        return 1;
      }
    }
    [[maybe_unused]] auto pending = settings.write(key, vantora::Json(value.toStdString()));
    vantora::KeyValueContainer::flushAllNow();
    return 0;
  }
  if (command == QLatin1String("init") && args.size() == 3) return initialise(settings, args[1], args[2]);
  if (command == QLatin1String("init-account") && args.size() == 4) {
    // The account's container, named as the settings store names it.
    const QString name = vantora::sha256Hash(vantora::SettingsRepository::kind().prefix + args[1]);
    return initialise(vantora::KeyValueContainer::open(name), args[2], args[3]);
  }
  if (command == QLatin1String("get") && args.size() == 2) {
    const auto value = settings.read(args[1]);
    if (!value) return 1;
    const std::string text = value->is_string() ? value->get<std::string>() : vantora::dumpJson(*value);
    std::printf("%s\n", text.c_str());
    return 0;
  }
  if (command == QLatin1String("remove") && args.size() == 2) {
    [[maybe_unused]] auto pending = settings.remove(args[1]);
    vantora::KeyValueContainer::flushAllNow();
    return 0;
  }
  return usage();
}
