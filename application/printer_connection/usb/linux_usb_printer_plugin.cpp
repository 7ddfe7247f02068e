/*
 * Lists the lp devices of one folder, opens one of them and writes jobs to it, all through
 * invokeMethod. The open descriptor fd_ is the only state between calls: connectPrinter sets it,
 * printBytes needs it, and close or the destructor gives it up. A refused connect answers 0, while
 * printing without a device, a failed write or an unknown method throws.
 */
#include "printer_connection/usb/linux_usb_printer_plugin.h"

#include "app/middleware/worker/worker.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantora {

LinuxUsbPrinterPlugin::LinuxUsbPrinterPlugin(QString deviceFolder) : folder_(std::move(deviceFolder)) {}

LinuxUsbPrinterPlugin::~LinuxUsbPrinterPlugin() { closeDevice(); }

QStringList LinuxUsbPrinterPlugin::deviceNames() const {
  QStringList names;
#ifndef _WIN32
  static const QRegularExpression pattern(QStringLiteral("^lp[0-9]{1,3}$"));
  const QDir dir(folder_);
  // QDir::System is needed because Qt counts character devices and FIFOs as system files. The
  // order is by text, so "lp10" comes before "lp2"; connectPrinter takes the first when it gets no
  // name.
  for (const QString& entry : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!pattern.match(entry).hasMatch()) continue;
    struct stat st {};
    // A device unplugged since the listing fails here and is skipped.
    if (::stat(QFile::encodeName(dir.filePath(entry)).constData(), &st) != 0) continue;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) names << entry;
  }
#endif
  return names;
}

// Answers 1 with nothing open too, so closing twice succeeds.
int LinuxUsbPrinterPlugin::closeDevice() {
#ifndef _WIN32
  if (fd_ >= 0) ::close(fd_);
#endif
  fd_ = -1;
  return 1;
}

QCoro::Task<QVariant> LinuxUsbPrinterPlugin::invokeMethod(QString method, QVariantMap arguments) {
  if (method == QLatin1String("getList")) {
    QVariantList list;
    for (const QString& name : deviceNames()) list.append(QVariantMap{{QStringLiteral("name"), name}});
    co_return list;
  }
  if (method == QLatin1String("close")) co_return closeDevice();
  if (method == QLatin1String("connectPrinter")) {
#ifndef _WIN32
    const QStringList names = deviceNames();
    QString name = arguments.value(QStringLiteral("name")).toString();
    if (name.isEmpty() && !names.isEmpty()) name = names.first();  // no name: the first printer
    // An unknown name, or an empty folder, returns before closeDevice(), so a printer opened
    // earlier stays open.
    if (!names.contains(name)) co_return 0;
    closeDevice();
    // Non-blocking open: a device (or FIFO) that nobody serves answers at once instead of hanging.
    const int fd = ::open(QFile::encodeName(QDir(folder_).filePath(name)).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) co_return 0;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor is blocking again by now, so a write to a busy printer waits; in non-blocking
    // mode it would fail with EAGAIN, which print() treats as an error.
    fd_ = fd;
    co_return 1;
#else
    co_return 0;
#endif
  }
  if (method == QLatin1String("printBytes")) {
    const QByteArray bytes = arguments.value(QStringLiteral("bytes")).toByteArray();
    co_return co_await print(bytes);
  }
  throw std::runtime_error("unknown printer plugin method " + method.toStdString());
}

QCoro::Task<QVariant> LinuxUsbPrinterPlugin::print(QByteArray bytes) {
  if (fd_ < 0) throw std::runtime_error("no printer connected");
  // The worker gets its own copy of the descriptor number and the bytes, so it does not touch the
  // plugin object.
  struct Job {
    int fd;
    QByteArray bytes;
  };
  auto write = [](Job job) -> int {
#ifndef _WIN32
    qsizetype done = 0;
    // A device may take part of a job: of 1000 bytes it accepts 600, done becomes 600 and the next
    // write offers 400. An interrupted write is repeated, and a write of 0 counts as failure,
    // which keeps the loop from spinning. An empty job returns 1 without writing.
    while (done < job.bytes.size()) {
      const ssize_t n = ::write(job.fd, job.bytes.constData() + done, static_cast<size_t>(job.bytes.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error(std::string("printer write failed: ") + std::strerror(errno));
      done += n;
    }
    return 1;
#else
    (void)job;
    return 0;
#endif
  };
  // A named worker: GCC 12 destroys non-trivial temporaries inside a co_await expression twice.
  Worker<int, Job> worker(write, Job{fd_, bytes});
  const int result = co_await worker.run();
  co_return result;
}

}  // namespace vantora
