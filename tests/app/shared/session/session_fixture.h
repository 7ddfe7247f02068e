#pragma once
// A clean default container and key file for every case, a capture of everything the logger and Qt's
// message handler print, and a "restart" that makes the stores read their files as a new process would.
#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/data_protection.h"
#include "app/shared/utils/platform_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

namespace vantora::test {

inline QStringList& capturedQtMessages() {
  static QStringList messages;
  return messages;
}

class SessionFixture : public ::testing::Test {
 protected:
  using Repo = UserSessionRepository;

  void SetUp() override {
    wipe();
    test::captureLog([this](Logger::Level, const QString& text) { logged_ << text; });
    capturedQtMessages().clear();
    previousHandler_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
      capturedQtMessages() << text;
    });
  }

  void TearDown() override {
    KeyValueContainer::flushAllNow();
    qInstallMessageHandler(previousHandler_);
    test::releaseLog();
    wipe();
  }

  static DataProtection::Options fileKeyOnly() {
    DataProtection::Options options;
    options.useSecretService = false;
    return options;
  }

  // Removes every stored file of the app and forgets every open store.
  void wipe() {
    restart(fileKeyOnly());
    for (const QString& root :
         {storageFolder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)}) {
      QDir dir(root);
      for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFileInfo info(dir.filePath(entry));
        if (info.isDir() && !info.isSymLink()) {
          QDir(info.filePath()).removeRecursively();
        } else {
          QFile::remove(info.filePath());
        }
      }
    }
  }

  // What a new process would see: the files only (the session store goes with its container).
  void restart() { restart(fileKeyOnly()); }
  // The same, with these protection options (a keyring, say).
  void restart(const DataProtection::Options& options) {
    containers_.emplace();
    protection_.emplace(options);
  }
  std::optional<KeyValueContainer::Scope> containers_;
  std::optional<DataProtection::CurrentUserScope> protection_;

  static KeyValueContainer& defaults() { return KeyValueContainer::defaultContainer(); }
  static Repo& repo() { return Repo::instance(); }

  static std::optional<QString> raw(const char* key) {
    const auto value = defaults().read(QString::fromLatin1(key));
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
  }
  static void putRaw(const char* key, const Json& value) {
    QCoro::waitFor(defaults().write(QString::fromLatin1(key), value));
  }
  static void putRaw(const char* key, const QString& value) { putRaw(key, toJson(value)); }
  static bool present(const char* key) { return defaults().contains(QString::fromLatin1(key)); }

  // Every regular file below the test process's own home and XDG folders.
  static QStringList allFiles() {
    QStringList files;
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const QString root = qEnvironmentVariable(var);
      if (root.isEmpty()) continue;
      QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
      while (it.hasNext()) files << it.next();
    }
    files.removeDuplicates();
    return files;
  }

  // The files whose bytes hold `secret` as UTF-8 or UTF-16.
  static QStringList filesHolding(const QString& secret) {
    const QByteArray utf8 = secret.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
    QStringList holders;
    for (const QString& path : allFiles()) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = f.readAll();
      if (bytes.contains(utf8) || bytes.contains(utf16)) holders << path;
    }
    return holders;
  }

  // Everything printed so far, by the logger and through Qt's message handler.
  QString printed() const { return (logged_ + capturedQtMessages()).join(QLatin1Char('\n')); }

  QStringList logged_;
  QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace vantora::test
