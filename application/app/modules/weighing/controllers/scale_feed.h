#pragma once
// The live weight of one saved scale: the saved scales and the one chosen, the connection loop that
// retries every 3 s (each loop carries a generation token; a newer loop or the close stops the older one
// at its next step), and each reading turned into kilograms. The connection itself belongs to the scale
// service. Every screen that weighs composes the same object.
#include "app/core/broadcast.h"
#include "app/core/json_type.h"
#include "app/shared/enum/digital_weight_scale_connection_state.h"

#include <QCoro/QCoroFwd>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDigitalWeightScaleUtils;
class WeightScale;
struct UsbSerialConnectRequest;

class ScaleFeed : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_PROPERTY(double weightScaleValue READ weightScaleValue NOTIFY weightScaleValueChanged)
  Q_PROPERTY(int selectedWeightScaleIndex READ selectedWeightScaleIndex NOTIFY selectedWeightScaleChanged)
  Q_PROPERTY(int weightScaleConnectionState READ weightScaleConnectionStateValue NOTIFY weightScaleConnectionStateChanged)
  Q_PROPERTY(bool isWeightScaleConnectionFailed READ isWeightScaleConnectionFailed NOTIFY
                 isWeightScaleConnectionFailedChanged BINDABLE bindableIsWeightScaleConnectionFailed)
  Q_PROPERTY(bool isWeightScaleConnected READ isWeightScaleConnected NOTIFY isWeightScaleConnectedChanged BINDABLE
                 bindableIsWeightScaleConnected)
  Q_PROPERTY(QStringList weightScales READ weightScaleNames NOTIFY weightScalesChanged)
  Q_PROPERTY(QString displayConnectionState READ displayConnectionState NOTIFY weightScaleConnectionStateChanged)

 public:
  using ScaleState = DigitalWeightScaleConnectionState;
  static constexpr qint64 kScaleRetryMs = 3000;

  struct Dependencies {
    IDigitalWeightScaleUtils* scale = nullptr;  // none: no feed
    // The saved scale maps; none when no saved-scale repository is registered.
    std::function<std::optional<std::vector<Json>>()> savedScales;
    std::function<QString()> languageCode;  // "th", "en" or "my"; Thai without it
    // Starts a loop on the screen's behalf (its failures are the screen's); none: nothing is started.
    std::function<void(QCoro::Task<void>)> launch;
  };

  explicit ScaleFeed(Dependencies dependencies, QObject* parent = nullptr);
  ~ScaleFeed() override;

  // The connect request of a saved serial scale: data bits 5, 6 or 7 as saved, else 8; stop-bit and
  // parity codes; line ends from the saved text.
  static UsbSerialConnectRequest serialRequestFor(const WeightScale& scale);

  // ---- the screen's steps
  // Subscribes to the scale service's streams (once).
  void prepare();
  // Reads the saved scales again and connects the chosen one.
  void useWeightScaleMode();
  // Stops every loop and stream; later readings and states change nothing.
  void close();
  bool isClosed() const { return closed_; }

  // ---- state
  double weightScaleValue() const { return weightScaleValue_; }
  // Read in place by the screen's older parts.
  const double& weightScaleValueRef() const { return weightScaleValue_; }
  const std::vector<std::shared_ptr<WeightScale>>& weightScales() const { return weightScales_; }
  QStringList weightScaleNames() const;
  const std::shared_ptr<WeightScale>& selectedWeightScale() const { return selectedWeightScale_; }
  int selectedWeightScaleIndex() const;
  std::optional<ScaleState> weightScaleConnectionState() const { return weightScaleConnectionState_.value(); }
  int weightScaleConnectionStateValue() const;
  bool isWeightScaleConnected() const { return isWeightScaleConnected_.value(); }
  QBindable<bool> bindableIsWeightScaleConnected() const { return &isWeightScaleConnected_; }
  bool isWeightScaleConnectionFailed() const { return isWeightScaleConnectionFailed_.value(); }
  QBindable<bool> bindableIsWeightScaleConnectionFailed() { return &isWeightScaleConnectionFailed_; }
  bool isUsingUsbWeightScale() const;
  int failedBluetoothConnectionCount() const { return failedBluetoothConnectionCount_; }
  // The weight on the scale; each reading sets it, a composing screen may set the one it weighs by.
  void setWeightScaleValue(double value);
  QString displayConnectionState() const;

  // ---- the pickers
  // Chooses the scale at `index` (clamped to the list) and connects it, unless it is the connected one.
  Q_INVOKABLE void connectWeightScaleDevice(int index);
  Q_INVOKABLE void removeWeightScale(int index);

 signals:
  void weightScaleValueChanged();
  void selectedWeightScaleChanged();
  // Also re-published without a change, for the countdowns of the status box.
  void weightScaleConnectionStateChanged();
  void isWeightScaleConnectionFailedChanged();
  void isWeightScaleConnectedChanged();
  void weightScalesChanged();
  // Every reading, after the value was set (also when it did not change).
  void weightObtained();

 private:
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;
  void start(QCoro::Task<void> task);
  void _obtainSavedWeightScaleList();
  void _connectWeightScaleDevice(std::shared_ptr<WeightScale> scale);
  QCoro::Task<void> serialConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale);
  QCoro::Task<void> bluetoothConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale);
  void _onWeightObtained();
  void _onWeightMachineConnectionStatusObtained(ScaleState state);
  void republishWeightScaleConnectionState();
  void setWeightScaleConnectionState(std::optional<ScaleState> state);
  void setIsWeightScaleConnectionFailed(bool failed) { isWeightScaleConnectionFailed_ = failed; }

  Dependencies dependencies_;
  bool closed_ = false;
  bool prepared_ = false;
  double weightScaleValue_ = 0.0;
  std::shared_ptr<WeightScale> selectedWeightScale_;
  std::vector<std::shared_ptr<WeightScale>> weightScales_;
  Q_OBJECT_BINDABLE_PROPERTY(ScaleFeed, std::optional<ScaleState>, weightScaleConnectionState_)
  Q_OBJECT_BINDABLE_PROPERTY(ScaleFeed, bool, isWeightScaleConnected_, &ScaleFeed::isWeightScaleConnectedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ScaleFeed, bool, isWeightScaleConnectionFailed_, false,
                                       &ScaleFeed::isWeightScaleConnectionFailedChanged)
  int failedBluetoothConnectionCount_ = 0;
  std::shared_ptr<int> connectionGeneration_;
  StreamSubscription weightReceivingStream_;
  StreamSubscription weightScaleConnectionStream_;
  StreamSubscription remainingDurationOfRateLimitStream_;
  StreamSubscription remainingDurationOfBleConnectionTimeoutStream_;
  StreamSubscription findingDeviceElapsedTimeStream_;
};

}  // namespace vantora
