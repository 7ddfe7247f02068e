// The printer plugin of the platform the app runs on.
#include "printer_connection/connectors/usb_printer_connector.h"

#ifdef _WIN32
#include "printer_connection/usb/raw_printer_win32.h"
#include "app/middleware/worker/worker.h"

#include <stdexcept>
#else
#include "printer_connection/usb/linux_usb_printer_plugin.h"
#endif

namespace vantora {

#ifdef _WIN32
namespace {

// Holds one spooler handle between calls, so the string-named methods depend on order:
// connectPrinter has to succeed before printBytes. The destructor closes whatever handle is left.
class WindowsPrinterPlugin : public PrinterPlugin {
 public:
  ~WindowsPrinterPlugin() override { win32::closePrinter(printer_); }

  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override {
    if (method == QLatin1String("getList")) {
      QVariantList list;
      for (const auto& name : win32::listPrinters()) list.append(QVariantMap{{QStringLiteral("name"), QString::fromStdWString(name)}});
      co_return list;
    }
    if (method == QLatin1String("close")) {
      win32::closePrinter(printer_);
      // Cleared so that neither the destructor nor the next connectPrinter closes the same handle
      // again.
      printer_ = nullptr;
      co_return 1;
    }
    if (method == QLatin1String("connectPrinter")) {
      // The earlier handle is closed first, since overwriting it would leave nothing to close it
      // with.
      win32::closePrinter(printer_);
      // A missing "name" becomes the empty text, which asks for the default printer.
      printer_ = win32::openPrinter(arguments.value(QStringLiteral("name")).toString().toStdWString());
      co_return printer_ ? 1 : 0;
    }
    if (method == QLatin1String("printBytes")) {
      // Having no connection throws, whereas a job the spooler refuses comes back as 0.
      if (!printer_) throw std::runtime_error("no printer connected");
      const QByteArray bytes = arguments.value(QStringLiteral("bytes")).toByteArray();
      // The job owns a copy of the bytes, so the worker does not read from this call's arguments.
      struct Job {
        void* printer;
        std::vector<unsigned char> bytes;
      };
      auto print = [](Job job) -> int { return win32::printRaw(job.printer, job.bytes, L"Receipt") ? 1 : 0; };
      // A named worker: GCC 12 destroys non-trivial temporaries inside a co_await expression twice.
      Worker<int, Job> worker(print, Job{printer_, std::vector<unsigned char>(bytes.begin(), bytes.end())});
      co_return co_await worker.run();
    }
    throw std::runtime_error("unknown printer plugin method");
  }

 private:
  void* printer_ = nullptr;
};

}  // namespace

// _WIN32 selects one of the two definitions, so callers use the same name on either platform.
std::shared_ptr<PrinterPlugin> createSystemPrinterPlugin() { return std::make_shared<WindowsPrinterPlugin>(); }
#else
std::shared_ptr<PrinterPlugin> createSystemPrinterPlugin() { return std::make_shared<LinuxUsbPrinterPlugin>(); }
#endif

}  // namespace vantora
