#pragma once
// How the platform knows this computer: a stable device serial (a name-based UUID of the machine id and
// the host name), a readable device name and the application version sent with the staff sign-in.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>

namespace vantora {

class KeyValueContainer;

// Where this computer's identity is read from: the system's files unless a caller names others.
struct DeviceSystemFiles {
  QString machineId = QStringLiteral("/etc/machine-id");
  QString hostName = QStringLiteral("/etc/hostname");
};

class DeviceIdentity {
 public:
  // The default container's key of the random serial used while no machine id can be read.
  static constexpr char kFallbackSerialKey[] = "windows_fallback_device_serial";

  using SystemFiles = DeviceSystemFiles;

  // The namespace of the name-based serial. Changing it changes every computer's serial.
  static QUuid serialNamespace();

  // The serial of this computer, computed anew on every call (default container for the fallback).
  static QCoro::Task<QString> getDeviceSerial(SystemFiles files = {});
  // A machine id (blanks and letter case do not count) gives the UUID v5 of "<ID>|<COMPUTER NAME>";
  // without one, the stored random v4 serial, made and stored on first need.
  static QString resolveWindowsDeviceSerial(const QString& deviceId, const QString& computerName,
                                            KeyValueContainer& storage);

  // The machine id, trimmed; the empty text when there is none. False (with the error) when it exists but
  // cannot be read.
  static bool readMachineId(QString* machineId, QString* error, const QString& path = DeviceSystemFiles().machineId);
  // This computer's static host name: the first name in the host name file, else the kernel's. Never
  // joined with the network's DNS domain (no name lookup either).
  static QString computerName(const QString& hostNameFile = DeviceSystemFiles().hostName);

  // "<product name> (<computer name>)"; "Windows (<host name>)" when the device information is missing.
  static QString deviceName();
  static QString deviceName(const QString& productName, const QString& computerName);

  // The version this program was built as, up to its first "+".
  static QString applicationVersion();
  static QString versionFromProductVersion(const QString& productVersion);
};

}  // namespace vantora
