/*
 * Works out the serial, name and version by which this computer is known. The serial comes from
 * the machine id file and the host name, hashed to a UUID, so the same inputs give the same serial
 * without storing anything. If there is no id, a random serial kept in the key-value container
 * takes its place. The device name and version are built separately and do not affect the serial.
 */
#include "app/shared/services/device_identity.h"

#include "app/core/async.h"
#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"

#include <QFile>
#include <QHostInfo>
#include <QStringList>
#include <QSysInfo>
#include <nlohmann/json.hpp>

#ifndef VANTORA_VERSION_TEXT
// With no version defined by the build, applicationVersion gives the empty text.
#define VANTORA_VERSION_TEXT ""
#endif

namespace vantora {

namespace {

QString fallbackKey() { return QString::fromLatin1(DeviceIdentity::kFallbackSerialKey); }

}  // namespace

QUuid DeviceIdentity::serialNamespace() {
  // Fixed for every installation of the application.
  static const QUuid ns(QStringLiteral("dd04a326-bb9a-48e4-ac80-0d535162e0fa"));
  return ns;
}

QString DeviceIdentity::resolveWindowsDeviceSerial(const QString& deviceId, const QString& computerName,
                                                   KeyValueContainer& storage) {
  const QString id = deviceId.trimmed();
  if (!id.isEmpty()) {
    // Id " ab12 " on computer "Desk-1" hashes "AB12|DESK-1". The format is part of the serial:
    // another separator or letter case would give existing computers new serials.
    const QString name = id.toUpper() + QLatin1Char('|') + computerName.trimmed().toUpper();
    return QUuid::createUuidV5(serialNamespace(), name.toUtf8()).toString(QUuid::WithoutBraces);
  }
  // A stored value that is no string, or is empty, counts as none and is replaced below.
  if (const auto stored = storage.read(fallbackKey()); stored && stored->is_string()) {
    const QString serial = QString::fromStdString(stored->get<std::string>());
    if (!serial.isEmpty()) return serial;
  }
  const QString serial = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The write is only started here; the serial is returned without waiting for its outcome.
  launch(storage.write(fallbackKey(), toJson(serial)), "DeviceIdentity");
  return serial;
}

bool DeviceIdentity::readMachineId(QString* machineId, QString* error, const QString& path) {
  machineId->clear();
  QFile file(path);
  // A missing file is no error: the id stays empty and the caller falls back to the stored serial.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.read(4096);
  // An empty read alone may just be an empty file; the file's error state tells a failed read
  // apart.
  if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
    *error = file.errorString();
    return false;
  }
  const QString id = QString::fromUtf8(bytes).trimmed();
  // systemd writes this word until the first boot has completed: no id yet.
  if (id != QLatin1String("uninitialized")) *machineId = id;
  return true;
}

QString DeviceIdentity::computerName(const QString& hostNameFile) {
  // The static name only: the DNS search domain comes from whichever network the computer is on, and the
  // serial built from this name must not change with it.
  QFile file(hostNameFile);
  if (file.open(QIODevice::ReadOnly)) {
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      const QString name = line.trimmed();
      // Blank lines and comments are passed over: "# name", an empty line, then "till-1" gives
      // "till-1".
      if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
      return name;
    }
  }
  return QHostInfo::localHostName();
}

QCoro::Task<QString> DeviceIdentity::getDeviceSerial(SystemFiles files) {
  QString machineId;
  QString error;
  QString computer;
  if (readMachineId(&machineId, &error, files.machineId)) {
    computer = computerName(files.hostName);
  } else {
    logger().e(QStringLiteral("PlatformSupportUtil: read Windows MachineId failed: ") + error);
    // An empty id sends resolveWindowsDeviceSerial to the stored serial, where the computer name,
    // still empty here, is not used.
    machineId.clear();
  }
  co_return resolveWindowsDeviceSerial(machineId, computer, KeyValueContainer::defaultContainer());
}

QString DeviceIdentity::deviceName(const QString& productName, const QString& computerName) {
  return productName + QStringLiteral(" (") + computerName + QLatin1Char(')');
}

QString DeviceIdentity::deviceName() {
  const QString product = QSysInfo::prettyProductName().trimmed();
  const QString computer = computerName();
  if (!product.isEmpty() && !computer.isEmpty()) return deviceName(product, computer);
  logger().e(QStringLiteral("LoginController: read Windows device info failed: ") +
             (product.isEmpty() ? QStringLiteral("no product name") : QStringLiteral("no computer name")));
  return QStringLiteral("Windows (") + QHostInfo::localHostName() + QLatin1Char(')');
}

QString DeviceIdentity::versionFromProductVersion(const QString& productVersion) {
  const int plus = productVersion.indexOf(QLatin1Char('+'));
  // "2.4.1+87" gives "2.4.1"; a text without "+" is returned whole.
  return plus < 0 ? productVersion : productVersion.left(plus);
}

QString DeviceIdentity::applicationVersion() {
  return versionFromProductVersion(QString::fromUtf8(VANTORA_VERSION_TEXT));
}

}  // namespace vantora
