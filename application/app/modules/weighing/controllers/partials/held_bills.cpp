// Held bills: the list the screen offers (records of this device whose code the server still reports
// open), the limit of ten, and the copy of a bill in the local store that every item save refreshes.
#include "app/core/async.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/weighing_controller.h"

#include <QSet>
#include <nlohmann/json.hpp>

namespace vantora {

namespace held_bills_detail {

qint64 heldMaterialIdOf(const Weighing& item) {
  if (item.product && item.product->materialId) return *item.product->materialId;
  return item.materialId.value_or(-1);
}

std::optional<QString> heldDateText(const std::shared_ptr<const Json>& date) {
  if (!date || date->is_null()) return std::nullopt;
  if (date->is_string()) return QString::fromStdString(date->get<std::string>());
  return QString::fromStdString(date->dump());
}

}  // namespace held_bills_detail
using namespace held_bills_detail;

QVariant WeighingController::holdBillsValue() const {
  QVariantList list;
  for (const ReportVault& bill : holdBills_) {
    list << QVariantMap{{QStringLiteral("id"), bill.id ? QVariant(*bill.id) : QVariant()},
                        {QStringLiteral("code"), bill.code.value_or(QString())},
                        {QStringLiteral("customerName"),
                         bill.customerVault ? bill.customerVault->name.value_or(QString()) : QString()},
                        {QStringLiteral("totalPrice"), bill.totalPrice.value_or(0.0)},
                        {QStringLiteral("isCurrent"), bill.id.has_value() && bill.id == currentReport_.id}};
  }
  return list;
}

QCoro::Task<> WeighingController::getAllReportFromVault() {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  if (home && home->isOfflineModeEnabled()) co_return;
  setIsLoadingHoldBill(true);
  holdBills_.clear();
  emit holdBillsChanged();
  if (!saving_.vault) {
    setIsLoadingHoldBill(false);
    co_return;
  }
  std::vector<ReportVault> records;
  try {
    auto reading = saving_.vault->getAllReport();
    records = co_await reading;
  } catch (...) {
    if (guard.alive()) setIsLoadingHoldBill(false);
    throw;
  }
  if (!guard.alive()) co_return;
  QSet<QString> open;
  if (home)
    for (const QString& code : home->holdBillCodes().value_or(QList<QString>{})) open.insert(code);
  for (const ReportVault& record : records) {
    if (!record.weighingType || *record.weighingType == QStringLiteral("MANUAL")) continue;
    if (!record.weighingVault || record.weighingVault->empty()) continue;
    if (!record.code || !open.contains(*record.code)) continue;
    holdBills_.append(record);
  }
  emit holdBillsChanged();
  setIsLoadingHoldBill(false);
}

ReportVault WeighingController::reportVaultOf(const Report& bill) const {
  ReportVault record;
  record.id = bill.id;
  record.code = bill.code;
  record.date = heldDateText(bill.date);
  record.reportType = bill.reportType;
  record.weighingType = bill.weighingType;
  record.carPlate = bill.carPlate;
  record.customerDetail = bill.customerDetail;
  record.status = bill.status;
  record.totalWeighing = bill.totalWeighing;
  record.staff = bill.staff;
  record.comment = bill.comment;

  Customer customer;
  if (bill.customer && bill.customer->name && !bill.customer->name->isEmpty()) {
    customer = *bill.customer;
  } else {
    customer.name = tr3(QStringLiteral("ไม่ระบุลูกค้า"), QStringLiteral("No customer specified"),
                        QStringLiteral("ဖောက်သည်မသတ်မှတ်ထားပါ။"));
    customer.tags.clear();
  }
  record.customerVault = CustomerVault::fromJson(customer.toJson());

  std::vector<WeighingVault> lines;
  double sum = 0.0;
  if (bill.weighing) {
    for (const auto& entry : *bill.weighing) {
      const Weighing& line = *entry;
      if (!line.transactionItemId && !line.id) continue;  // the item on the scale is not stored
      WeighingVault held;
      held.id = line.id;
      held.transactionItemId = line.transactionItemId;
      held.deductName = line.deductName.value_or(QString());
      std::vector<DeductWeightVault> deductions;
      const qint64 key = itemKey(line);
      const auto byKey = savedWeightDeductions_.find(key);
      if (byKey != savedWeightDeductions_.end()) {
        const auto byMaterial = byKey->second.find(heldMaterialIdOf(line));
        if (byMaterial != byKey->second.end())
          for (const DeductWeight& d : byMaterial->second) deductions.push_back(DeductWeightVault::fromJson(d.toJson()));
      }
      held.deductListVault = std::move(deductions);
      held.deductVolume = line.deductVolume.value_or(0.0);
      held.vantoMaterialId = line.product ? line.product->id : std::nullopt;
      held.image = line.weighingInImage;
      held.weighingInImage = line.weighingInImage;
      held.productVault = line.product ? ProductVault::fromJson(line.product->toJson()) : ProductVault{};
      held.price = line.price.value_or(0.0);
      held.unit = line.product ? line.product->unit : std::nullopt;
      held.totalPrice = line.totalPrice.value_or(0.0);
      held.weight = line.weighingIn.value_or(0.0);
      held.weighingIn = line.weighingIn;
      held.weighingInAt = line.weighingInAt;
      held.materialId = line.materialId;
      held.materialName = line.product ? line.product->name.value_or(QString()) : QString();
      held.materialImage = line.materialImage ? line.materialImage : (line.product ? line.product->image : std::nullopt);
      held.inputType = line.inputType;
      held.isEditPrice = line.isEditPrice;
      held.qcStatus = line.qcStatus;
      sum += line.totalPrice.value_or(0.0);
      lines.push_back(std::move(held));
    }
  }
  record.totalPrice = bill.totalPrice ? bill.totalPrice : std::optional<double>(sum);
  record.weighingVault = std::move(lines);
  return record;
}

QCoro::Task<> WeighingController::doHoldOneTimedWeighingTransaction(bool backupMode, bool isNewBill,
                                                                    std::optional<Report> target) {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  if (home && home->isOfflineModeEnabled()) co_return;
  if (!saving_.vault) co_return;
  Report bill = target ? *target : currentReport_;
  if (!bill.id) co_return;
  if (!backupMode) {
    bill.customer = std::make_shared<Customer>(selectedCustomer_);
    bill.customerDetail = selectedCustomer_.address.value_or(QString());
  }
  // The record is taken now: a backup holds the bill as it was when its save answered.
  const ReportVault record = reportVaultOf(bill);
  IVaultService* vault = saving_.vault;
  try {
    if (!backupMode) {
      co_await sleepFor(500);
      if (!guard.alive()) co_return;
    }
    auto writing = vault->saveReport(record);
    co_await writing;
    if (!guard.alive()) co_return;
    if (!backupMode) {
      Report fresh;
      fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
      setCurrentReport(std::move(fresh));
      setCurrentWeighingItemIndex(weighingItemCount());
    }
  } catch (...) {
    if (!guard.alive()) throw;
    if (!backupMode) setCurrentWeighingItemIndex(weighingItemCount());
    launch(getAllReportFromVault());
    throw;
  }
  if (backupMode) {
    launch(getAllReportFromVault());
    co_return;
  }
  auto listing = getAllReportFromVault();
  co_await listing;
  if (!guard.alive()) co_return;
  setIsCurrentlyOneTimedEditingMode(false);
  if (isNewBill) unsetCustomer();
}

}  // namespace vantora
