#pragma once
// A fake sysfs tree and /dev folder: ports appear and vanish as entries, and a port's device node can be a
// link to a pty slave written by the scale simulator.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace vantora::testing {

class FakeSysfs {
 public:
  FakeSysfs() { QDir(root()).mkpath("sys/class/tty"), QDir(root()).mkpath("dev"); }
  QString root() const { return dir_.path(); }
  std::string sysRoot() const { return (root() + "/sys").toStdString(); }
  std::string devRoot() const { return (root() + "/dev").toStdString(); }
  QString devPath(const QString& name) const { return root() + "/dev/" + name; }

  // A USB serial adapter in `socket` (e.g. "1-1.2"); an empty serial means the maker gave none.
  void addUsbPort(const QString& name, const QString& vid, const QString& pid, const QString& product,
                  const QString& manufacturer, const QString& serial, const QString& socket,
                  const QString& nodeTarget = {}) {
    const QString usb = root() + "/sys/devices/pci0000:00/usb1/" + socket;
    const QString tty = usb + "/" + socket + ":1.0/" + name;
    QDir().mkpath(tty);
    write(usb + "/idVendor", vid);
    write(usb + "/idProduct", pid);
    if (!product.isEmpty()) write(usb + "/product", product);
    if (!manufacturer.isEmpty()) write(usb + "/manufacturer", manufacturer);
    if (!serial.isEmpty()) write(usb + "/serial", serial);
    addClassEntry(name, tty, nodeTarget);
  }
  // An on-board 8250 port; type 0 is a port the kernel reserved without hardware.
  void addPlatformPort(const QString& name, int type) {
    const QString dev = root() + "/sys/devices/platform/serial8250/" + name;
    QDir().mkpath(dev);
    addClassEntry(name, dev, {});
    write(root() + "/sys/class/tty/" + name + "/type", QString::number(type));
  }
  void addVirtualTerminal(const QString& name) { QDir().mkpath(root() + "/sys/class/tty/" + name); }
  void remove(const QString& name) {
    QDir(root() + "/sys/class/tty/" + name).removeRecursively();
    QFile::remove(devPath(name));
  }

 private:
  void addClassEntry(const QString& name, const QString& deviceDir, const QString& nodeTarget) {
    const QString entry = root() + "/sys/class/tty/" + name;
    QDir().mkpath(entry);
    QFile::link(deviceDir, entry + "/device");
    if (!nodeTarget.isEmpty()) {
      QFile::link(nodeTarget, devPath(name));
    } else {
      write(devPath(name), {});
    }
  }
  static void write(const QString& path, const QString& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8() + "\n");
  }
  QTemporaryDir dir_;
};

}  // namespace vantora::testing
