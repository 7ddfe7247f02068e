#pragma once
// The benches' serial scale: a raw pty, and a one-port fake sysfs tree whose node links to it, so that the
// serial registry finds the port as "usb-B1-if0".
#include "app/core/json_type.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/middleware/serial/serial_test_support.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vantora::bench {

// The master side of a new pty in raw mode (-1 when none), and the slave's path.
inline int openRawPty(QString& slavePath) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return -1;
  termios tio {};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  ::close(slave);
  slavePath = QString::fromLocal8Bit(name);
  return master;
}

// Installs the fake tree as the serial backend while it lives; per-line debug logs stay out of the figures.
class ScalePort {
 public:
  explicit ScalePort(const QString& node) {
    sysfs_.addUsbPort(QStringLiteral("ttyUSB5"), QStringLiteral("0403"), QStringLiteral("6001"),
                      QStringLiteral("Scale"), {}, QStringLiteral("B1"), QStringLiteral("1-1.5"), node);
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sysfs_.sysRoot(), sysfs_.devRoot()));
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
  }
  ~ScalePort() { SerialPorts::setBackend(nullptr); }
  ScalePort(const ScalePort&) = delete;
  ScalePort& operator=(const ScalePort&) = delete;

 private:
  testing::FakeSysfs sysfs_;
};

// The saved default scale on that port, as the settings store lists it.
inline std::optional<std::vector<Json>> savedCounterScale() {
  return std::vector<Json>{Json::parse(
      R"({"name":"Counter","connectionType":"Serial","serialNumbers":"usb-B1-if0","productName":"Scale",
          "baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF"})")};
}

}  // namespace vantora::bench
