#pragma once
// Serial ports on Linux: the listing comes from sysfs (class/tty entries with a device behind them), the
// port is a termios device held exclusively (TIOCEXCL and an flock, which also holds against root), and
// its descriptor wakes the reader instead of a poll.
#include "app/middleware/serial/serial_backend.h"

#include <functional>
#include <string>

namespace vantora {

class LinuxSerialBackend final : public SerialBackend {
 public:
  // Opens a device path; a descriptor, or -errno.
  using OpenFunction = std::function<int(const std::string& path)>;

  explicit LinuxSerialBackend(std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

  std::vector<SerialPortRow> listPorts() override;
  std::unique_ptr<SerialConnection> open(const std::string& portName) override;

  // Tests: the system call behind open(), e.g. one that answers EACCES (root passes every file mode).
  void setOpenFunction(OpenFunction open) { open_ = std::move(open); }

 private:
  std::string sysfsRoot_;
  std::string devRoot_;
  OpenFunction open_;
};

// Sets a baud rate that termios has no constant for (termios2, BOTHER); false when the driver refuses.
bool setLinuxCustomBaudRate(int fd, int baudRate);

}  // namespace vantora
