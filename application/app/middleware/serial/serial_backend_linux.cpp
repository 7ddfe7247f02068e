#include "app/middleware/serial/serial_backend_linux.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vantora {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> readAttribute(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t b = 0;
  while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  return text.substr(b);
}

std::optional<int> hexAttribute(const fs::path& file) {
  const auto text = readAttribute(file);
  if (!text || text->empty()) return std::nullopt;
  try {
    return std::stoi(*text, nullptr, 16);
  } catch (...) {
    return std::nullopt;
  }
}

// An 8250 port that the kernel reserved but found no chip behind: type 0 (PORT_UNKNOWN).
bool isPhantomSerialPort(const fs::path& ttyEntry, const std::string& name) {
  if (name.rfind("ttyS", 0) != 0) return false;
  const auto type = readAttribute(ttyEntry / "type");
  if (type) return *type == "0" || type->empty();
  std::error_code ec;
  const auto driver = fs::read_symlink(ttyEntry / "device" / "driver", ec);
  return !ec && driver.filename() == "serial8250";
}

std::string errnoText(int error) { return std::string(std::strerror(error)); }

speed_t standardSpeed(int baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
  }
}

// How long one wait of a write lasts before the caller's time-out is asked again.
constexpr int kWriteWaitSliceMs = 20;

class LinuxSerialConnection final : public SerialConnection {
 public:
  LinuxSerialConnection(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~LinuxSerialConnection() override { close(); }

  void configure(int baudRate, int dataBits, int parity, int stopBits) override {
    requireOpen();
    termios tio {};
    if (tcgetattr(fd_, &tio) != 0) fail("tcgetattr");
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    switch (dataBits) {
      case 5: tio.c_cflag |= CS5; break;
      case 6: tio.c_cflag |= CS6; break;
      case 7: tio.c_cflag |= CS7; break;
      default: tio.c_cflag |= CS8; break;
    }
    // Linux knows no 1.5 stop bits: CSTOPB gives 1.5 with 5 data bits and 2 otherwise.
    if (stopBits == 2 || stopBits == 3) tio.c_cflag |= CSTOPB;
    switch (parity) {
      case 1: tio.c_cflag |= PARENB | PARODD; break;
      case 2: tio.c_cflag |= PARENB; break;
      case 3: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;  // mark
      case 4: tio.c_cflag |= PARENB | CMSPAR; break;           // space
      default: break;
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = standardSpeed(baudRate);
    if (speed != 0) {
      cfsetispeed(&tio, speed);
      cfsetospeed(&tio, speed);
    }
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) fail("tcsetattr");
    if (speed == 0 && !setLinuxCustomBaudRate(fd_, baudRate)) {
      throw SerialPortError(path_ + ": baud rate " + std::to_string(baudRate) + " refused: " + errnoText(errno));
    }
  }

  void setDtr(bool on) override { modemLine(TIOCM_DTR, on); }
  void setRts(bool on) override { modemLine(TIOCM_RTS, on); }

  void close() override {
    if (fd_ < 0) return;
    ::close(fd_);  // also drops the flock
    fd_ = -1;
  }

  int readDescriptor() const override { return fd_; }

  std::size_t read(std::uint8_t* into, std::size_t max) override {
    requireOpen();
    const ssize_t n = ::read(fd_, into, max);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    if (n == 0) {
      // Raw mode answers 0 for "nothing queued"; only a hang-up (device gone) makes it an end.
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR)) == 0) return 0;
      throw SerialPortError(path_ + ": read failed: hang-up");
    }
    throw SerialPortError(path_ + ": read failed: " + errnoText(errno));
  }

  bool write(const std::uint8_t* data, std::size_t size, const std::function<bool()>& expired) override {
    requireOpen();
    std::size_t done = 0;
    while (done < size) {
      if (expired()) return false;
      pollfd p{fd_, POLLOUT, 0};
      const int ready = ::poll(&p, 1, kWriteWaitSliceMs);
      if (ready < 0 && errno != EINTR) fail("poll");
      if (ready <= 0) continue;
      if (p.revents & (POLLHUP | POLLERR)) throw SerialPortError(path_ + ": write failed: hang-up");
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fail("write");
      }
    }
    // Handed over is not sent yet: wait for the output queue to empty, still bounded by the caller.
    for (;;) {
      int queued = 0;
      if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
      if (expired()) return false;
      ::poll(nullptr, 0, kWriteWaitSliceMs);
    }
  }

 private:
  void requireOpen() const {
    if (fd_ < 0) throw SerialPortError(path_ + " is not open");
  }
  [[noreturn]] void fail(const char* what) const { throw SerialPortError(path_ + ": " + what + ": " + errnoText(errno)); }

  void modemLine(int line, bool on) {
    requireOpen();
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return;
    // Pseudo terminals and some adapters have no modem lines: nothing to set there.
    if (errno == ENOTTY || errno == EINVAL) return;
    fail(on ? "set modem line" : "clear modem line");
  }

  int fd_;
  std::string path_;
};

int systemOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

}  // namespace

LinuxSerialBackend::LinuxSerialBackend(std::string sysfsRoot, std::string devRoot, std::string linkFolder)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)), linkFolder_(std::move(linkFolder)), open_(systemOpen) {}

std::vector<SerialPortRow> linkedSerialPorts(const std::string& folder) {
  std::vector<SerialPortRow> rows;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return rows;
  std::vector<fs::path> links;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code e2;
    // A link to a pty that has gone is no port any more.
    if (entry.is_symlink(e2) && fs::exists(entry.path(), e2)) links.push_back(entry.path());
  }
  std::sort(links.begin(), links.end());
  for (const auto& link : links) {
    SerialPortRow row;
    row.portName = link.string();
    row.productName = link.filename().string();
    row.manufacturerName = "Vantora stand-in";
    row.serialNumber = "link-" + link.filename().string();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<SerialPortRow> LinuxSerialBackend::listPorts() {
  const fs::path classTty = fs::path(sysfsRoot_) / "class" / "tty";
  std::error_code ec;
  if (!fs::is_directory(classTty, ec)) throw SerialPortError("no tty class in " + sysfsRoot_);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(classTty, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<SerialPortRow> rows;
  for (const auto& name : names) {
    const fs::path entry = classTty / name;
    std::error_code e2;
    // Virtual terminals and pseudo terminals have no device behind them.
    if (!fs::exists(entry / "device", e2)) continue;
    if (isPhantomSerialPort(entry, name)) continue;
    const fs::path device = fs::canonical(entry / "device", e2);
    if (e2) continue;
    SerialPortRow row;
    row.portName = (fs::path(devRoot_) / name).string();
    row.productName = name;
    // The USB device is the nearest ancestor with idVendor; the interface is the node just below it.
    fs::path usbDevice;
    fs::path usbInterface;
    const fs::path top = fs::weakly_canonical(fs::path(sysfsRoot_), e2);
    for (fs::path p = device; p.has_relative_path() && p != p.root_path() && p != top; p = p.parent_path()) {
      if (fs::exists(p / "idVendor", e2)) {
        usbDevice = p;
        break;
      }
      usbInterface = p;
    }
    if (!usbDevice.empty()) {
      row.vendorId = hexAttribute(usbDevice / "idVendor");
      row.productId = hexAttribute(usbDevice / "idProduct");
      if (auto product = readAttribute(usbDevice / "product"); product && !product->empty()) row.productName = *product;
      if (auto maker = readAttribute(usbDevice / "manufacturer"); maker && !maker->empty()) row.manufacturerName = *maker;
      const std::string interfaceName = usbInterface.empty() ? std::string() : usbInterface.filename().string();
      const auto serial = readAttribute(usbDevice / "serial");
      if (serial && !serial->empty()) {
        // Maker's serial: the same whichever socket the adapter is plugged into.
        const auto dot = interfaceName.rfind('.');
        row.serialNumber = "usb-" + *serial + (dot == std::string::npos ? "" : "-if" + interfaceName.substr(dot + 1));
      } else {
        // No serial: the physical socket path, which stays across re-plug into the same socket and restart.
        row.serialNumber = "path-" + (interfaceName.empty() ? usbDevice.filename().string() : interfaceName);
      }
    } else {
      row.serialNumber = "path-" + device.filename().string() + "-" + name;
    }
    rows.push_back(std::move(row));
  }
  for (auto& row : linkedSerialPorts(linkFolder_)) rows.push_back(std::move(row));
  return rows;
}

std::unique_ptr<SerialConnection> LinuxSerialBackend::open(const std::string& portName) {
  const int fd = open_(portName);
  if (fd < 0) {
    const int error = -fd;
    if (error == EACCES || error == EPERM) throw SerialPortPermissionError(portName);
    if (error == EBUSY) throw SerialPortBusyError(portName);
    throw SerialPortError(portName + ": open failed: " + errnoText(error));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) throw SerialPortBusyError(portName);
    throw SerialPortError(portName + ": lock failed: " + errnoText(error));
  }
  ioctl(fd, TIOCEXCL);  // other openers (not root) get EBUSY
  auto connection = std::make_unique<LinuxSerialConnection>(fd, portName);
  connection->configure(115200, 8, 0, 1);
  return connection;
}

std::unique_ptr<SerialBackend> createPlatformSerialBackend() {
  const char* links = std::getenv(kSerialLinkFolderVariable);
  return std::make_unique<LinuxSerialBackend>("/sys", "/dev", links ? std::string(links) : std::string());
}

}  // namespace vantora
