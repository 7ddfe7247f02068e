/*
 * Edits the receipt display settings as an in-memory copy that the screen reads and changes.
 * Opening the screen fills the copy from the store, one key at a time; setters then change only
 * the copy and signal valuesChanged. A save starts one write per setting, pauses while loading_ is
 * set, then navigates back. A single table of getter and setter pointers drives both the reads and
 * the writes, so its rows must match the Setting enum index for index.
 */
#include "app/modules/store_setting/controllers/bill_controller.h"

#include "app/core/async.h"
#include "app/core/i_navigator.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/enum/bill_print_font_size_type.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/widget/kit_dialogs.h"

#include <exception>

namespace vantora {

namespace {

using Getter = bool (IBillSetttingRepository::*)() const;
using Setter = QCoro::Task<> (IBillSetttingRepository::*)(bool);

// One row ties a setting to its store accessors, so the load and save loops need no code per
// setting. All rows have the same types, so two swapped rows would still compile but read and
// write each other's key.
struct Binding {
  // Used in the log line when a read fails; the store is reached through the two member pointers,
  // not through this text.
  const char* name;
  Getter get;
  Setter set;
};

// In the order of BillController::Setting.
const std::array<Binding, BillController::SettingCount> kBindings = {{
    {"show_staff", &IBillSetttingRepository::getShowStaff, &IBillSetttingRepository::setShowStaff},
    {"show_comment", &IBillSetttingRepository::getShowComment, &IBillSetttingRepository::setShowComment},
    {"multiple_lines", &IBillSetttingRepository::getMultipleLines, &IBillSetttingRepository::setMultipleLines},
    {"separate_items", &IBillSetttingRepository::getSeparateItems, &IBillSetttingRepository::setSeparateItems},
    {"rounded_total", &IBillSetttingRepository::getRoundedTotal, &IBillSetttingRepository::setRoundedTotal},
    {"show_receiver_signature", &IBillSetttingRepository::getShowReceiverSignature,
     &IBillSetttingRepository::setShowReceiverSignature},
    {"show_weigher_signature", &IBillSetttingRepository::getShowWeigherSignature,
     &IBillSetttingRepository::setShowWeigherSignature},
    {"total_weight", &IBillSetttingRepository::getTotalWeight, &IBillSetttingRepository::setTotalWeight},
    {"qr_tracking", &IBillSetttingRepository::getQrTracking, &IBillSetttingRepository::setQrTracking},
    {"name_logo", &IBillSetttingRepository::getNameAndLogo, &IBillSetttingRepository::setNameAndLogo},
    {"show_co2", &IBillSetttingRepository::getShowCO2, &IBillSetttingRepository::setShowCO2},
    {"show_customer_address", &IBillSetttingRepository::getShowCustomerAddress,
     &IBillSetttingRepository::setShowCustomerAddress},
    {"show_customer_tax", &IBillSetttingRepository::getShowCustomerTax, &IBillSetttingRepository::setShowCustomerTax},
    {"unit_price_symbol", &IBillSetttingRepository::getUnitPriceSymbol, &IBillSetttingRepository::setUnitPriceSymbol},
    {"full_bill_code", &IBillSetttingRepository::getFullBillCode, &IBillSetttingRepository::setFullBillCode},
}};

}  // namespace

BillController::BillController(IBillSetttingRepository& store, IShopSession& main, IDialogs& dialogs,
                               INavigator& navigator, QObject* parent)
    : Controller(parent), store_(store), main_(main), dialogs_(dialogs), navigator_(navigator) {}

// Twelve of the fifteen settings start on. The three set to false after the fill are the
// exceptions, so a setting added to the enum starts on unless it is listed here too.
std::array<bool, BillController::SettingCount> BillController::initialValues() {
  std::array<bool, SettingCount> v{};
  v.fill(true);
  v[TotalWeight] = false;
  v[ShowWeigherSignature] = false;
  v[ShowCO2] = false;
  return v;
}

// The members already hold their initial values by now, so whatever the load cannot read has
// something to show.
void BillController::onInit() { initBillSetting(); }

bool BillController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

void BillController::initBillSetting() {
  // Each key on its own: a wrongly typed one shows its initial value and the later ones are still read, so
  // that the next save does not overwrite them with initial values.
  for (int s = 0; s < SettingCount; ++s) {
    try {
      // A throwing getter leaves before the assignment, so values_[s] keeps its initial value. If
      // ShowCO2 throws, it stays false and the loop goes on with ShowCustomerAddress.
      values_[s] = (store_.*kBindings[s].get)();
    } catch (const std::exception& e) {
      logger().w(QStringLiteral("Bill setting \"%1\" read as its initial value: %2")
                     .arg(QString::fromLatin1(kBindings[s].name), QString::fromUtf8(e.what())));
    }
  }
  try {
    // The stored scale is normalized on the way in, as in setBillPrintFontScale, so fontScale_
    // holds either a normalized value or the 1.0 it was declared with.
    fontScale_ = normalizeBillPrintFontScale(store_.getBillPrintFontScale());
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("Bill font scale read as 1.0: ") + QString::fromUtf8(e.what()));
  }
  // Emitted once after all reads, failed ones included, so the screen refreshes a single time with
  // the complete set.
  emit valuesChanged();
}

// Builds a new list on each call, in enum order, so an index into it is a Setting value. Changing
// the returned list does not change the controller.
QVariantList BillController::values() const {
  QVariantList list;
  for (bool v : values_) list << v;
  return list;
}

// An index from QML outside 0 to 14 reads as false instead of reaching past the array. toggle()
// then asks setValue() for true with the same index, which refuses it.
bool BillController::value(int setting) const {
  return setting >= 0 && setting < SettingCount && values_[setting];
}

void BillController::setValue(int setting, bool on) {
  if (setting < 0 || setting >= SettingCount || isClosed()) return;
  // Signals only on a real change, so a switch that writes back the value it was just given does
  // not start another round of updates.
  if (assign(values_[setting], on)) emit valuesChanged();
}

QString BillController::billPrintFontScaleLabel() const { return vantora::billPrintFontScaleLabel(fontScale_); }

void BillController::setBillPrintFontScale(double scale) {
  // The comparison is made on the normalized scale, so an input that normalizes to the current one
  // emits nothing.
  if (assign(fontScale_, normalizeBillPrintFontScale(scale))) emit valuesChanged();
}

void BillController::chooseFontScale() {
  if (isClosed()) return;
  launch(pickFontScale());
}

ControllerTask<> BillController::pickFontScale() {
  auto sheet = showBillPrintFontSizeSheet(dialogs_, fontScale_);
  const std::optional<double> picked = co_await sheet;
  // A sheet that closes without a choice gives no value, and the shown scale stays as it was.
  if (picked) setBillPrintFontScale(*picked);
}

void BillController::setLoading(bool value) {
  if (assign(loading_, value)) emit loadingChanged();
}

// Starts the writes in enum order without waiting for them. The font scale goes right after
// NameAndLogo, index 9, which makes it the eleventh of sixteen writes.
void BillController::saveBillSettingToStorage() {
  for (int s = 0; s < SettingCount; ++s) {
    launch((store_.*kBindings[s].set)(values_[s]));
    if (s == NameAndLogo) launch(store_.setBillPrintFontScale(fontScale_));
  }
}

void BillController::save() {
  // loading_ stays set through the pause in editBill(), so a second press neither writes again nor
  // navigates back twice.
  if (isClosed() || loading_) return;
  launch(editBill());
}

ControllerTask<> BillController::editBill() {
  setLoading(true);
  saveBillSettingToStorage();
  // The pause is a fixed 500 ms counted from the start of the writes; their results are not read
  // here.
  co_await sleepFor(kSaveSettleMs);
  setLoading(false);
  navigator_.back();
}

}  // namespace vantora
