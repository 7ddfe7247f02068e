// The screen's side of the held bills: the held record of a bill (its saved lines with their deductions),
// the copy that every item save refreshes, and the hold that starts a new bill.
#include "app/core/async.h"
#include "app/modules/report/models/vault_database/held_record.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weight_deductions.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace held_bills_detail {

// The product's own material id wins over the one on the line, and -1 stands for neither. The
// result is the inner key when the saved deductions are looked up, so it has to match the id they
// were saved under.
qint64 heldMaterialIdOf(const Weighing& item) {
  if (item.product && item.product->materialId) return *item.product->materialId;
  return item.materialId.value_or(-1);
}

}  // namespace held_bills_detail
using namespace held_bills_detail;

ReportVault WeighingController::reportVaultOf(const Report& bill) const {
  ReportVault record = heldRecordHeaderOf(bill, tr3(QStringLiteral("ไม่ระบุลูกค้า"), QStringLiteral("No customer specified"),
                                                     QStringLiteral("ဖောက်သည်မသတ်မှတ်ထားပါ။")));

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
      // Deductions are found in two steps, first by the item's key and then by its material. A
      // line whose material has no entry under that key gets an empty list, not the deductions of
      // another material.
      const qint64 key = WeightDeductions::itemKey(line);
      const auto byKey = weightDeductions_->savedWeightDeductions().find(key);
      if (byKey != weightDeductions_->savedWeightDeductions().end()) {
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
      // weight turns a missing reading into 0, while weighingIn beside it keeps the difference
      // between missing and 0.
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
  // The bill's own total wins when it has one. Otherwise the sum of the stored lines is used, so
  // lines of 100, 50.5 and one without a price total give 150.5, and a bill without stored lines
  // gives 0.
  record.totalPrice = bill.totalPrice ? bill.totalPrice : std::optional<double>(sum);
  record.weighingVault = std::move(lines);
  return record;
}

// With backupMode the bill's copy is written and the screen keeps its state. Without it the bill
// is stored and the screen moves on to an empty bill. A given target is used in place of the bill
// on the screen.
QCoro::Task<> WeighingController::doHoldOneTimedWeighingTransaction(bool backupMode, bool isNewBill,
                                                                    std::optional<Report> target) {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  if (home && home->isOfflineModeEnabled()) co_return;
  if (!saving_.vault) co_return;  // nothing is held without the store
  Report bill = target ? *target : currentReport_;
  if (!bill.id) co_return;
  // A hold takes the customer selected on the screen; a backup keeps the customer already in the
  // bill.
  if (!backupMode) {
    bill.customer = std::make_shared<Customer>(selectedCustomer());
    bill.customerDetail = selectedCustomer().address.value_or(QString());
  }
  // The record is taken now: a backup holds the bill as it was when its save answered.
  const ReportVault record = reportVaultOf(bill);
  try {
    if (!backupMode) {
      co_await sleepFor(500);
      if (!guard.alive()) co_return;
    }
    auto writing = heldBills_->store(record);
    co_await writing;
    if (!guard.alive()) co_return;
    if (!backupMode) {
      Report fresh;
      // The new bill starts with one empty item, and the index is set after the report so that the
      // count is taken from the new bill.
      fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
      setCurrentReport(std::move(fresh));
      setCurrentWeighingItemIndex(weighingItemCount());
    }
  } catch (...) {
    // Once the screen is gone its members must not be touched, so the error is passed on at once.
    if (!guard.alive()) throw;
    if (!backupMode) setCurrentWeighingItemIndex(weighingItemCount());
    // The reload is launched, since co_await is not allowed inside a catch handler.
    launch(heldBills_->reload());
    throw;
  }
  if (backupMode) {
    launch(heldBills_->reload());
    co_return;
  }
  auto listing = heldBills_->reload();
  co_await listing;
  if (!guard.alive()) co_return;
  // Editing mode ends after the list has been reloaded, so a failed reload leaves it as it was.
  setIsCurrentlyOneTimedEditingMode(false);
  if (isNewBill) unsetCustomer();
}

}  // namespace vantora
