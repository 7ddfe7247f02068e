#pragma once
// The answer of a discovery: printers one by one as they are found, then the end (with an error text
// when the search failed). Events start on the next turn of the event loop, so a caller connects first.
#include "printer_connection/models/printer_device.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <vector>

namespace vantora {

class PrinterDeviceStream : public QObject {
  Q_OBJECT
 public:
  explicit PrinterDeviceStream(QObject* parent = nullptr) : QObject(parent) {}

  bool isFinished() const { return finished_; }
  bool isCancelled() const { return cancelled_; }
  const std::vector<PrinterDevice>& devices() const { return devices_; }
  const QString& errorText() const { return error_; }

  // Stops further results; work already started ends by itself and is dropped.
  void cancel();
  // Every device until the end; the error text of a failed search is thrown as std::runtime_error.
  QCoro::Task<std::vector<PrinterDevice>> collect();

  // The producer's side.
  void add(const PrinterDevice& device);
  void finish(const QString& error = {});
  std::function<void()> onCancel;

 signals:
  void deviceFound(const vantora::PrinterDevice& device);
  void finished(const QString& error);

 private:
  std::vector<PrinterDevice> devices_;
  QString error_;
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace vantora
