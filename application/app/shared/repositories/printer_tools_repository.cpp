/*
 * Reads and writes the saved printers and print preferences straight through the key-value
 * container, keeping no copy of its own. The setters start a write and finish without awaiting it,
 * so their end does not mean that the value is on disk. Reads check the JSON type before
 * converting and fall back to a default on a mismatch. For the copy mode, resolveCopyMode chooses
 * a value, writeCountPrintType stores one and storedCountPrintType reads it back.
 */
#include "app/shared/repositories/printer_tools_repository.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

PrinterToolsRepository::PrinterToolsRepository() : container_(KeyValueContainer::defaultContainer()) {}
PrinterToolsRepository::PrinterToolsRepository(KeyValueContainer& container) : container_(container) {}

QCoro::Task<Json> PrinterToolsRepository::getPrinterTools() {
  const auto stored = container_.read(QString::fromLatin1(kPrinterTools));
  co_return stored && stored->is_array() ? *stored : Json::array();
}

QCoro::Task<> PrinterToolsRepository::savePrinterTool(Json list) {
  auto write = container_.write(QString::fromLatin1(kPrinterTools), std::move(list));  // the disk follows
  co_return;
}

std::vector<PrinterTool> PrinterToolsRepository::printerTools() const {
  std::vector<PrinterTool> out;
  const auto stored = container_.read(QString::fromLatin1(kPrinterTools));
  if (!stored || !stored->is_array()) return out;
  // An entry that fromJson rejects throws out of the loop, so no partial list is returned;
  // getPrinterTools hands out the same array without checking its entries.
  for (const auto& entry : *stored) out.push_back(PrinterTool::fromJson(entry));
  return out;
}

PrinterSettingRepository::PrinterSettingRepository() : container_(KeyValueContainer::defaultContainer()) {}
PrinterSettingRepository::PrinterSettingRepository(KeyValueContainer& container) : container_(container) {}

QCoro::Task<bool> PrinterSettingRepository::getValueAutoPrint() {
  const auto v = container_.read(QString::fromLatin1(kAutoPrint));
  // Absent, not a boolean and stored false all read as false. The type check must come before get,
  // which throws on another type.
  co_return v && v->is_boolean() && v->get<bool>();
}

QCoro::Task<> PrinterSettingRepository::setAutoPrint(bool value) {
  auto write = container_.write(QString::fromLatin1(kAutoPrint), Json(value));
  co_return;
}

QCoro::Task<QString> PrinterSettingRepository::getBillCountPrintType() {
  const auto v = container_.read(QString::fromLatin1(kBillCountPrintType));
  co_return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

QCoro::Task<> PrinterSettingRepository::setBillCountPrintType(QString name) {
  auto write = container_.write(QString::fromLatin1(kBillCountPrintType), Json(name.toStdString()));
  co_return;
}

QString resolveCopyMode(const QString& localMode, const std::optional<QString>& serverCountPrint) {
  // An empty local mode means that the device made no choice. With no server value either, the
  // result is NO_COPY.
  if (!localMode.isEmpty()) return localMode;
  return serverCountPrint.value_or(QStringLiteral("NO_COPY"));
}

// Uses another key than getBillCountPrintType, and another default: NO_COPY here, the empty text
// there.
QString storedCountPrintType(const KeyValueContainer& container) {
  const auto v = container.read(QString::fromLatin1(PrinterSettingRepository::kCountPrintType));
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QStringLiteral("NO_COPY");
}

QCoro::Task<> writeCountPrintType(KeyValueContainer& container, QString mode) {
  auto write = container.write(QString::fromLatin1(PrinterSettingRepository::kCountPrintType), Json(mode.toStdString()));
  co_return;
}

}  // namespace vantora
