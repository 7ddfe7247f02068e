#pragma once
// One probe of the LAN camera search: a TCP connection to an address and port with a time limit on the
// Clock. A host that accepts or refuses the connection answers; a time-out or an unreachable host does not.
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class ICameraProbe {
 public:
  virtual ~ICameraProbe() = default;
  virtual QCoro::Task<bool> answers(QString address, int port, qint64 timeoutMs) = 0;
};

class TcpCameraProbe final : public ICameraProbe {
 public:
  QCoro::Task<bool> answers(QString address, int port, qint64 timeoutMs) override;
};

// Where the search looks: "cameraSearchPrefix" (three dotted numbers, "192.168.1" when unset or unusable)
// and "cameraSearchPorts" (comma-separated, entries that are no port dropped; "80" when unset) in the
// default key-value container, settings of the installation.
class CameraSearchSetting {
 public:
  static constexpr char kPrefixKey[] = "cameraSearchPrefix";
  static constexpr char kPortsKey[] = "cameraSearchPorts";
  static inline const QString kShippedPrefix = QStringLiteral("192.168.1");
  static inline const QString kShippedPorts = QStringLiteral("80");

  static QString prefix();
  static QList<int> ports();
  // The prefix of a stored text, none when it is not three numbers 0-255.
  static std::optional<QString> resolvePrefix(const QString& text);
  static QList<int> parsePorts(const QString& text);
};

}  // namespace vantora
