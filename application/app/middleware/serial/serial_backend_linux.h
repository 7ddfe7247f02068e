#pragma once
// Serial ports on Linux: the listing comes from sysfs (class/tty entries with a device behind them), the
// port is a termios device held exclusively (TIOCEXCL and an flock, which also holds against root), and
// its descriptor wakes the reader instead of a poll. A development setting adds stand-in ports: the
// links of a folder (VANTORA_SERIAL_LINK_DIR, set by scripts/run and tests only), each listed as a USB
// serial port named by the link's path with the fixed serial number "link-<name>".
#include "app/middleware/serial/serial_backend.h"

#include <functional>
#include <string>

namespace vantora {

class LinuxSerialBackend final : public SerialBackend {
 public:
  // Opens a device path; a descriptor, or -errno.
  using OpenFunction = std::function<int(const std::string& path)>;

  explicit LinuxSerialBackend(std::string sysfsRoot = "/sys", std::string devRoot = "/dev", std::string linkFolder = {});

  std::vector<SerialPortRow> listPorts() override;
  std::unique_ptr<SerialConnection> open(const std::string& portName) override;

  // Tests: the system call behind open(), e.g. one that answers EACCES (root passes every file mode).
  void setOpenFunction(OpenFunction open) { open_ = std::move(open); }

 private:
  std::string sysfsRoot_;
  std::string devRoot_;
  std::string linkFolder_;
  OpenFunction open_;
};

// The environment variable that names the folder of stand-in port links.
inline constexpr char kSerialLinkFolderVariable[] = "VANTORA_SERIAL_LINK_DIR";
// The stand-in ports of `folder`: each link whose target exists, by name; empty for a missing folder.
std::vector<SerialPortRow> linkedSerialPorts(const std::string& folder);

// Sets a baud rate that termios has no constant for (termios2, BOTHER); false when the driver refuses.
bool setLinuxCustomBaudRate(int fd, int baudRate);

}  // namespace vantora
