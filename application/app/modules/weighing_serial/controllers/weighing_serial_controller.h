#pragma once
// The serial device picker ("/weighing-serial"): the serial devices the scale service detects, kept up
// to date; a pick is written into the scale editor, which starts its live test. It opens no port itself.
#include "app/core/broadcast.h"
#include "app/core/controller.h"
#include "app/core/value_list_model.h"
#include "app/modules/weighing_serial/models/scale_device_row.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class IDigitalWeightScaleUtils;
class UsbXDevice;
class WeighingAddItemController;

class WeighingSerialController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* devices READ devices CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  struct Services {
    IDigitalWeightScaleUtils& scale;
    std::function<WeighingAddItemController*()> editor = {};  // the registered editor, if any
    std::function<void()> leave = {};                         // closes the picker
    bool landscapeLayout = false;
  };
  explicit WeighingSerialController(Services services, QObject* parent = nullptr);

  ValueListModelBase* devices() { return &rows_; }
  const QList<UsbXDevice*>& deviceList() const { return devices_; }
  const std::vector<ScaleDeviceRow>& rows() const { return rows_.values(); }
  bool landscapeLayout() const { return s_.landscapeLayout; }

  // The product name alone when it equals the device name, else "product (device)".
  static std::optional<QString> getProductNameOf(const UsbXDevice* device);
  // The row's device handed to the editor, then the picker closes.
  Q_INVOKABLE void connectRow(int row);
  void connect(UsbXDevice* device, const std::function<void()>& onDone);

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void setDevices(const QList<UsbXDevice*>& devices);

  Services s_;
  QList<UsbXDevice*> devices_;
  ValueListModel<ScaleDeviceRow> rows_;
  StreamSubscription stream_;
};

}  // namespace vantora
