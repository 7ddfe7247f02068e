#pragma once
// The saved printers and the print preferences of this computer, in the default container (never per
// user, never sent to the server). A value of the wrong type under a preference reads as its default.
#include "app/core/json.h"
#include "app/shared/models/printer_tool.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

class KeyValueContainer;

class IPrinterToolsRepository {
 public:
  virtual ~IPrinterToolsRepository() = default;
  // The stored list of maps as read; empty when absent (or not a list).
  virtual QCoro::Task<Json> getPrinterTools() = 0;
  // Replaces the whole list; visible to reads at once.
  virtual QCoro::Task<> savePrinterTool(Json list) = 0;
};

class PrinterToolsRepository : public IPrinterToolsRepository {
 public:
  static constexpr char kPrinterTools[] = "printerTools";
  PrinterToolsRepository();
  explicit PrinterToolsRepository(KeyValueContainer& container);

  QCoro::Task<Json> getPrinterTools() override;
  QCoro::Task<> savePrinterTool(Json list) override;

  // The records of the list; an entry that is not a printer record throws JsonTypeError.
  std::vector<PrinterTool> printerTools() const;

 private:
  KeyValueContainer& container_;
};

class IPrinterSettingRepository {
 public:
  virtual ~IPrinterSettingRepository() = default;
  virtual QCoro::Task<bool> getValueAutoPrint() = 0;
  virtual QCoro::Task<> setAutoPrint(bool value) = 0;
  virtual QCoro::Task<QString> getBillCountPrintType() = 0;  // empty when unset
  virtual QCoro::Task<> setBillCountPrintType(QString name) = 0;
};

class PrinterSettingRepository : public IPrinterSettingRepository {
 public:
  static constexpr char kAutoPrint[] = "auto_print";
  static constexpr char kBillCountPrintType[] = "bill_count_print_type";
  static constexpr char kCountPrintType[] = "countPrintType";
  PrinterSettingRepository();
  explicit PrinterSettingRepository(KeyValueContainer& container);

  QCoro::Task<bool> getValueAutoPrint() override;
  QCoro::Task<> setAutoPrint(bool value) override;
  QCoro::Task<QString> getBillCountPrintType() override;
  QCoro::Task<> setBillCountPrintType(QString name) override;

 private:
  KeyValueContainer& container_;
};

// The copy mode in force: the device's own choice when it made one, else the shop's (absent: "NO_COPY").
QString resolveCopyMode(const QString& localMode, const std::optional<QString>& serverCountPrint);
// "countPrintType" as the print engine reads it: "NO_COPY" when absent or not a text.
QString storedCountPrintType(const KeyValueContainer& container);
// Writes the resolved copy mode for the print engine.
QCoro::Task<> writeCountPrintType(KeyValueContainer& container, QString mode);

}  // namespace vantora
