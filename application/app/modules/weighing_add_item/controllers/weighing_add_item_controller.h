#pragma once
// The scale editor ("/weighing-add-item"): creates, edits or deletes one saved scale, and while the
// settings are filled in, tests them live through the scale connection service (the state and the weight
// the settings would read). The device pickers write the chosen device back into this controller.
#include "app/core/controller_task.h"
#include "app/shared/enum/digital_weight_scale_connection_state.h"
#include "app/shared/models/weighing_tool.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/broadcast.h"

namespace vantora {

class IDialogs;
class IDigitalWeightScaleUtils;
class IWeighingToolsRepository;
class UsbXDevice;

struct WeighingAddItemServices {
  IWeighingToolsRepository& repository;
  IDialogs& dialogs;
  IDigitalWeightScaleUtils* scale = nullptr;  // none: no live test
  QVariant arguments;
  // Closes this screen and every route above it.
  std::function<void()> leave = {};
  // Opens a device picker.
  std::function<void(QString)> open = {};
  // The weighing screen, when open, drops the deleted scale too.
  std::function<void(int)> removeWeightScale = {};
  bool landscapeLayout = false;
};

class WeighingAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString mode READ mode NOTIFY formChanged)
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QString bluetoothIdText READ bluetoothIdText NOTIFY formChanged)
  Q_PROPERTY(QString connectionType READ connectionType NOTIFY formChanged)
  Q_PROPERTY(QString connectionHeading READ connectionHeading NOTIFY formChanged)
  Q_PROPERTY(bool serialSettingsVisible READ serialSettingsVisible NOTIFY formChanged)
  Q_PROPERTY(bool bluetoothSettingsVisible READ bluetoothSettingsVisible NOTIFY formChanged)
  Q_PROPERTY(bool statusBoxVisible READ statusBoxVisible NOTIFY formChanged)
  Q_PROPERTY(bool deleteButtonVisible READ deleteButtonVisible NOTIFY formChanged)
  Q_PROPERTY(bool isSaveButtonEnabled READ isSaveButtonEnabled NOTIFY formChanged)
  Q_PROPERTY(QString baudRate READ baudRateText NOTIFY formChanged)
  Q_PROPERTY(QString dataBits READ dataBitsText NOTIFY formChanged)
  Q_PROPERTY(QString stopBits READ stopBits NOTIFY formChanged)
  Q_PROPERTY(QString parityBits READ parityBits NOTIFY formChanged)
  Q_PROPERTY(QString newLine READ newLine NOTIFY formChanged)
  Q_PROPERTY(QString decimal READ decimal NOTIFY formChanged)
  Q_PROPERTY(QString inverseNumberOption READ inverseNumberOption NOTIFY formChanged)
  Q_PROPERTY(bool dataTransformEnabled READ dataTransformEnabled WRITE setDataTransformEnabled NOTIFY formChanged)
  Q_PROPERTY(bool setDefault READ setDefault WRITE setSetDefault NOTIFY formChanged)
  Q_PROPERTY(QString displayConnectionState READ displayConnectionState NOTIFY liveTestChanged)
  Q_PROPERTY(bool isWeightScaleConnected READ isWeightScaleConnected NOTIFY liveTestChanged)
  Q_PROPERTY(double weightValue READ weightValue NOTIFY liveTestChanged)

 public:
  static constexpr qint64 kBluetoothRetryMs = 3000;
  static const QStringList& connectionTypeList();
  static const QList<int>& baudRateList();
  static const QList<int>& dataBitsList();
  static const QStringList& stopBitsList();
  static const QStringList& parityBitsList();
  static const QStringList& newLineList();
  static const QStringList& decimalList();
  static const QStringList& inverseNumberList();

  explicit WeighingAddItemController(WeighingAddItemServices services, QObject* parent = nullptr);
  ~WeighingAddItemController() override;

  QString mode() const { return mode_; }
  bool isEditMode() const { return mode_ == u"edit"; }
  QString title() const;
  bool landscapeLayout() const { return s_.landscapeLayout; }
  QString name() const { return name_; }
  void setName(const QString& name);
  bool isNameFilled() const { return isNameFilled_; }
  QString nameError() const;
  QString bluetoothIdText() const { return bluetoothIdText_; }
  QString connectionType() const { return connectionType_; }
  QString connectionHeading() const;
  bool serialSettingsVisible() const { return connectionType_ == u"Serial"; }
  bool bluetoothSettingsVisible() const { return connectionType_ == u"Bluetooth"; }
  bool statusBoxVisible() const { return !connectionType_.isEmpty(); }
  bool deleteButtonVisible() const { return isEditMode() && connectionType_ != u"Serial"; }
  bool isSaveButtonEnabled() const;
  std::optional<int> index() const { return index_; }
  int baudRate() const { return baudRate_; }
  QString baudRateText() const { return QString::number(baudRate_); }
  int dataBits() const { return dataBits_; }
  QString dataBitsText() const { return QString::number(dataBits_); }
  QString stopBits() const { return stopBits_; }
  QString parityBits() const { return parityBits_; }
  QString newLine() const { return newLine_; }
  QString decimal() const { return decimal_; }
  QString inverseNumberOption() const { return inverseNumberOption_; }
  bool inverseNumber() const { return inverseNumberOption_ == inverseNumberList().last(); }
  bool dataTransformEnabled() const { return dataTransformEnabled_; }
  void setDataTransformEnabled(bool enabled);
  bool setDefault() const { return setDefault_; }
  void setSetDefault(bool value);
  std::optional<QString> productName() const { return productName_; }
  std::optional<QString> serialNumbers() const { return serialNumbers_; }
  QString bluetoothDeviceId() const { return bluetoothDeviceId_; }
  QString bluetoothDeviceName() const { return bluetoothDeviceName_; }
  QString bluetoothServiceUUID() const { return bluetoothServiceUUID_; }
  std::optional<DigitalWeightScaleConnectionState> connectionState() const { return connectionState_; }
  bool isConnectionFailed() const { return isConnectionFailed_; }
  double weightValue() const { return weightPreview_; }
  QString displayConnectionState() const;
  bool isWeightScaleConnected() const;

  // The options of a selection list by its field ("baudRate", "dataBits", "stopBits", "parityBits",
  // "newLine", "decimal", "inverseNumber"), as texts.
  Q_INVOKABLE QStringList options(const QString& field) const;
  // A choice in one of the seven lists: sets it, recomputes the preview and restarts the live test.
  Q_INVOKABLE void choose(const QString& field, const QString& value);
  // The current text of a list ("1.0" for a stored 1 stop bit, although the options read "1").
  Q_INVOKABLE QString currentOf(const QString& field) const;
  // Opens a list's options in a bottom sheet; the row chosen there is chosen here.
  Q_INVOKABLE void openOptions(const QString& field);
  // The label of a list, also its hint.
  static QString titleOf(const QString& field);
  Q_INVOKABLE QString selectionTitle(const QString& field) const { return titleOf(field); }
  // The picker route of the search and connect buttons.
  Q_INVOKABLE QString devicePickerRoute() const;
  Q_INVOKABLE void openDevicePicker();
  Q_INVOKABLE void save();
  Q_INVOKABLE void remove();

  // The serial picker's choice.
  void setUsbSerialDevice(UsbXDevice* device);
  // The BLE picker's choice (it connected already and learnt the service).
  void setBluetoothDevice(const QString& remoteId, const QString& platformName, const QString& serviceUuid);
  void triggerWeightScaleConnection();
  void refreshWeightPreview();
  ControllerTask<> setDefaultDevice();
  ControllerTask<> editWeighingTool();
  ControllerTask<> deleteWeighingTool();
  int bluetoothFailureCount() const { return bluetoothFailureCount_; }

 signals:
  void formChanged();
  void liveTestChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  struct Attempt;
  void loadArguments();
  void loadEntry(const WeighingTool& tool);
  bool isCurrent(const std::shared_ptr<Attempt>& attempt) const;
  void queueRun(const std::shared_ptr<Attempt>& attempt);
  ControllerTask<> runSerialAttempt(std::shared_ptr<Attempt> attempt);
  ControllerTask<> runBluetoothAttempt(std::shared_ptr<Attempt> attempt);
  void setConnectionState(DigitalWeightScaleConnectionState state);
  void setConnectionFailed(bool failed);
  void setWeightPreview(double weight);
  WeighingTool buildTool() const;
  // The stored entry at the edited position still is the edited scale.
  bool storedEntryMatches(const std::vector<Json>& stored) const;
  ControllerTask<> showEntryMissing();

  WeighingAddItemServices s_;
  QString mode_ = QStringLiteral("add");
  std::optional<int> index_ = -1;
  std::optional<WeighingTool> editingTool_;
  QString name_;
  bool isNameFilled_ = false;
  bool nameTouched_ = false;
  QString bluetoothIdText_;
  QString connectionType_;
  int baudRate_ = 9600;
  int dataBits_ = 8;
  QString stopBits_ = QStringLiteral("1");
  QString parityBits_ = QStringLiteral("None");
  QString newLine_ = QStringLiteral("CR/LF");
  QString decimal_;
  bool dataTransformEnabled_ = false;
  QString inverseNumberOption_;
  std::optional<QString> productName_;
  std::optional<QString> serialNumbers_;
  QString bluetoothDeviceId_;
  QString bluetoothDeviceName_;
  QString bluetoothServiceUUID_;
  bool setDefault_ = false;
  std::optional<DigitalWeightScaleConnectionState> connectionState_;
  double weightPreview_ = 0.0;
  bool isConnectionFailed_ = false;
  std::shared_ptr<int> connectionAttempt_;
  int bluetoothFailureCount_ = 0;
  bool saving_ = false;
  std::vector<StreamSubscription> subscriptions_;
};

}  // namespace vantora
