/*
 * Reads stored scales in two ways. WeighingTool copies the values into typed fields and is strict:
 * one value of the wrong type rejects the whole entry. The WeightScale views share ownership of
 * the JSON map, look a key up at each call and fall back to a default when the value does not fit.
 * The "connectionType" text decides which of the two views is made.
 */
#include "app/shared/models/weighing_tool.h"

#include "app/shared/models/scale_decimal_options.h"

#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// False means only that a value has the wrong type. A missing or null value returns true and
// leaves the field unset. For an int field, 9600 is accepted, while "9600" and 9600.0 are refused.
template <typename T>
bool readField(const Json& map, const char* key, std::optional<T>& into) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return true;
  if constexpr (std::is_same_v<T, QString>) {
    if (!it->is_string()) return false;
    into = QString::fromStdString(it->template get<std::string>());
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return false;
    into = it->template get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (!it->is_number_integer()) return false;
    into = it->template get<int>();
  } else {
    // A real field refuses an integer, as the stored form always writes 1.0.
    if (!it->is_number_float()) return false;
    into = it->template get<double>();
  }
  return true;
}

// An unset field becomes null, which readField takes as unset again, so a tool survives being
// written and read back.
template <typename T>
Json writeField(const std::optional<T>& value) {
  if (!value) return nullptr;
  if constexpr (std::is_same_v<T, QString>) {
    return value->toStdString();
  } else {
    return *value;
  }
}

}  // namespace

std::optional<WeighingTool> WeighingTool::fromJson(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  WeighingTool t;
  // The chain stops at the first value of the wrong type; the half-filled tool is then dropped,
  // never returned.
  const bool ok = readField(map, "name", t.name) && readField(map, "connectionType", t.connectionType) &&
                  readField(map, "productName", t.productName) && readField(map, "serialNumbers", t.serialNumbers) &&
                  readField(map, "baudRate", t.baudRate) && readField(map, "dataBits", t.dataBits) &&
                  readField(map, "stopBits", t.stopBits) && readField(map, "parityBits", t.parityBits) &&
                  readField(map, "newLine", t.newLine) &&
                  readField(map, "bluetoothDeviceName", t.bluetoothDeviceName) &&
                  readField(map, "bluetoothDeviceId", t.bluetoothDeviceId) &&
                  readField(map, "bluetoothServiceUUID", t.bluetoothServiceUUID) &&
                  readField(map, "setDefault", t.setDefault) &&
                  readField(map, "dataTransformEnabled", t.dataTransformEnabled) &&
                  readField(map, "inverseNumber", t.inverseNumber) && readField(map, "decimal", t.decimal);
  if (!ok) return std::nullopt;
  return t;
}

// Anything but an array gives an empty list. Kept entries stay in their stored order, but their
// indexes shift when an earlier entry is skipped.
std::vector<WeighingTool> WeighingTool::listFromJson(const Json& list) {
  std::vector<WeighingTool> tools;
  if (!list.is_array()) return tools;
  for (const auto& entry : list) {
    if (auto tool = fromJson(entry)) tools.push_back(std::move(*tool));
  }
  return tools;
}

Json WeighingTool::toJson() const {
  Json map = Json::object();
  map["name"] = writeField(name);
  map["connectionType"] = writeField(connectionType);
  map["serialNumbers"] = writeField(serialNumbers);
  map["productName"] = writeField(productName);
  map["baudRate"] = writeField(baudRate);
  map["dataBits"] = writeField(dataBits);
  map["stopBits"] = writeField(stopBits);
  map["parityBits"] = writeField(parityBits);
  map["newLine"] = writeField(newLine);
  map["bluetoothDeviceName"] = writeField(bluetoothDeviceName);
  map["bluetoothDeviceId"] = writeField(bluetoothDeviceId);
  map["bluetoothServiceUUID"] = writeField(bluetoothServiceUUID);
  map["setDefault"] = writeField(setDefault);
  map["dataTransformEnabled"] = writeField(dataTransformEnabled);
  map["inverseNumber"] = writeField(inverseNumber);
  map["decimal"] = writeField(decimal);
  return map;
}

std::unique_ptr<WeightScale> WeightScale::view(std::shared_ptr<const Json> map) {
  const auto type = map && map->is_object() ? map->find("connectionType") : Json::const_iterator();
  // The object check must come before the comparison with end(), because type is only a default
  // iterator when there is no object to search. The match is exact, so "bluetooth" in lower case
  // gives the USB view.
  if (map && map->is_object() && type != map->end() && type->is_string() && type->get<std::string>() == "Bluetooth") {
    return std::make_unique<BluetoothSerialWeightScale>(std::move(map));
  }
  return std::make_unique<UsbSerialWeightScale>(std::move(map));
}

// Only a real JSON true counts; 1 and "true" give false, as does a missing map.
bool WeightScale::isTrue(const char* key) const {
  if (!map_ || !map_->is_object()) return false;
  const auto it = map_->find(key);
  return it != map_->end() && it->is_boolean() && it->get<bool>();
}

// A value that is not a string is treated as absent, not as an error.
std::optional<QString> WeightScale::text(const char* key) const {
  if (!map_ || !map_->is_object()) return std::nullopt;
  const auto it = map_->find(key);
  if (it == map_->end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

QString WeightScale::name() const { return text("name").value_or(QString()); }

QString WeightScale::decimal() const {
  return text("decimal").value_or(QString::fromUtf8(scale::kDecimalAutomatic.data(),
                                                    static_cast<qsizetype>(scale::kDecimalAutomatic.size())));
}

// Takes an integer as well as a real number, so a stored 1 reads as 1.0 here, though
// WeighingTool::fromJson refuses it.
double UsbSerialWeightScale::stopBits() const {
  const auto it = map_->find("stopBits");
  return it != map_->end() && it->is_number() ? it->get<double>() : 0.0;
}

// A real number such as 8.0 does not count as an integer and gives 0, the same as a missing key.
int UsbSerialWeightScale::dataBits() const {
  const auto it = map_->find("dataBits");
  return it != map_->end() && it->is_number_integer() ? it->get<int>() : 0;
}

int UsbSerialWeightScale::baudRate() const {
  const auto it = map_->find("baudRate");
  return it != map_->end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Tries the short key first, then the one WeighingTool::toJson writes. An empty string under the
// first key still wins over the second.
QString BluetoothSerialWeightScale::serviceUuid() const {
  return text("serviceUuid").value_or(text("bluetoothServiceUUID").value_or(QString()));
}

QString BluetoothSerialWeightScale::deviceName() const {
  return text("deviceName").value_or(text("bluetoothDeviceName").value_or(QString()));
}

}  // namespace vantora
