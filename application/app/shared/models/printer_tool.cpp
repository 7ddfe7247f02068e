/*
 * Converts saved printers to and from JSON, picks the default one and prepares a printer for use
 * by connection type or as a picker row. Both directions list the same ten keys, so a new field
 * has to be added to toJson() and fromJson() alike. Absence survives a round trip: an empty
 * optional is written as null, and null is read back as an empty optional.
 */
#include "app/shared/models/printer_tool.h"

#include "app/shared/models/json_object.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

Json textOrNull(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }
Json flagOrNull(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }

std::optional<QString> printerText(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw JsonTypeError(std::string("printer field ") + key + " is not a text");
  return QString::fromStdString(it->get<std::string>());
}

std::optional<bool> readFlag(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw JsonTypeError(std::string("printer field ") + key + " is not a boolean");
  return it->get<bool>();
}

}  // namespace

Json PrinterTool::toJson() const {
  Json j = Json::object();
  j["name"] = textOrNull(name);
  j["connectionType"] = textOrNull(connectionType);
  j["productId"] = textOrNull(productId);
  j["vendorId"] = textOrNull(vendorId);
  j["deviceName"] = textOrNull(deviceName);
  j["address"] = textOrNull(address);
  j["isBle"] = flagOrNull(isBle);
  j["autoConnect"] = flagOrNull(autoConnect);
  j["paperSize"] = textOrNull(paperSize);
  j["setDefault"] = flagOrNull(setDefault);
  return j;
}

PrinterTool PrinterTool::fromJson(const Json& json) {
  // find() on a non-object returns end(), so without this test an array would read as a printer
  // with every field absent.
  if (!json.is_object()) throw JsonTypeError("a saved printer is not a JSON object");
  PrinterTool t;
  t.name = printerText(json, "name");
  t.connectionType = printerText(json, "connectionType");
  t.productId = printerText(json, "productId");
  t.vendorId = printerText(json, "vendorId");
  t.deviceName = printerText(json, "deviceName");
  t.address = printerText(json, "address");
  t.isBle = readFlag(json, "isBle");
  t.autoConnect = readFlag(json, "autoConnect");
  t.paperSize = printerText(json, "paperSize");
  t.setDefault = readFlag(json, "setDefault");
  return t;
}

std::optional<PrinterTool> defaultPrinterTool(const std::vector<PrinterTool>& tools) {
  for (const auto& t : tools) {
    // With flags none, true, true the second printer is returned; a later mark has no effect.
    if (t.isDefault()) return t;
  }
  // front() is undefined on an empty vector, so this test must stay ahead of it.
  if (tools.empty()) return std::nullopt;
  return tools.front();
}

PrinterType printerTypeOf(const std::optional<QString>& connectionType) {
  // The comparison is case-sensitive and an empty optional equals no text, so "bluetooth" and an
  // absent type both end at USB.
  if (connectionType == QStringLiteral("Bluetooth")) return PrinterType::bluetooth;
  if (connectionType == QStringLiteral("Ethernet")) return PrinterType::network;
  return PrinterType::usb;
}

QVariantMap printerPickerRow(const PrinterTool& tool) {
  // value_or() replaces an absent name alone; a name saved as an empty text is passed on empty.
  return {{QStringLiteral("name"), tool.name.value_or(QStringLiteral("-"))},
          {QStringLiteral("isDefault"), tool.isDefault()},
          {QStringLiteral("connectionType"), tool.connectionType.value_or(QString())},
          {QStringLiteral("address"), tool.address.value_or(QString())},
          {QStringLiteral("paperSize"), tool.paperSize.value_or(QString())}};
}

}  // namespace vantora
