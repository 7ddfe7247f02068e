#pragma once
// One saved scale, as stored under "weighingTools", and the read-only views the weighing screen uses.
#include "app/core/json.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

struct WeighingTool {
  std::optional<QString> name;
  std::optional<QString> connectionType;  // "Serial" or "Bluetooth"
  std::optional<QString> productName;
  std::optional<QString> serialNumbers;
  std::optional<int> baudRate;
  std::optional<int> dataBits;
  std::optional<double> stopBits;
  std::optional<QString> parityBits;
  std::optional<QString> newLine;
  std::optional<QString> bluetoothDeviceName;
  std::optional<QString> bluetoothDeviceId;
  std::optional<QString> bluetoothServiceUUID;
  std::optional<bool> setDefault;
  std::optional<bool> dataTransformEnabled;
  std::optional<bool> inverseNumber;
  std::optional<QString> decimal;

  // None when the map is no object or a value has another type than its field.
  static std::optional<WeighingTool> fromJson(const Json& map);
  // All sixteen keys, nulls included, in the stored order.
  Json toJson() const;
  // The saved scales of a stored list; an entry of the wrong shape is skipped, the rest still read.
  static std::vector<WeighingTool> listFromJson(const Json& list);
};

class WeightScale {
 public:
  virtual ~WeightScale() = default;
  // A "Bluetooth" map is viewed as a BluetoothSerialWeightScale, any other as a UsbSerialWeightScale.
  static std::unique_ptr<WeightScale> view(std::shared_ptr<const Json> map);

  QString name() const;
  bool setDefault() const { return isTrue("setDefault"); }
  bool dataTransformEnabled() const { return isTrue("dataTransformEnabled"); }
  bool inverseNumber() const { return isTrue("inverseNumber"); }
  QString decimal() const;
  virtual bool isBluetooth() const = 0;
  const Json& map() const { return *map_; }

 protected:
  explicit WeightScale(std::shared_ptr<const Json> map) : map_(std::move(map)) {}
  bool isTrue(const char* key) const;
  std::optional<QString> text(const char* key) const;
  std::shared_ptr<const Json> map_;
};

class UsbSerialWeightScale final : public WeightScale {
 public:
  explicit UsbSerialWeightScale(std::shared_ptr<const Json> map) : WeightScale(std::move(map)) {}
  bool isBluetooth() const override { return false; }
  QString newLine() const { return text("newLine").value_or(QString()); }
  std::optional<QString> parityBits() const { return text("parityBits"); }
  double stopBits() const;
  int dataBits() const;
  int baudRate() const;
  QString productName() const { return text("productName").value_or(QString()); }
  QString serialNumbers() const { return text("serialNumbers").value_or(QString()); }
};

class BluetoothSerialWeightScale final : public WeightScale {
 public:
  explicit BluetoothSerialWeightScale(std::shared_ptr<const Json> map) : WeightScale(std::move(map)) {}
  bool isBluetooth() const override { return true; }
  QString serviceUuid() const;
  QString deviceName() const;
};

}  // namespace vantora
