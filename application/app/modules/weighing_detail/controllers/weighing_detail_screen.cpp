/*
 * Turns the controller's state into the texts, flags and rows the layouts show, and their taps
 * into steps on the controller. Readings are worked out anew on each call from the current line,
 * the bill and the route's arguments; little is kept here beyond the offline photo bytes with
 * their key and the payment busy flag. One signal, `changed`, tells the bindings to read again.
 * Taps write the controller's private fields directly and emit its stateChanged, which comes back
 * here as `changed`. Steps that wait for a page, a dialog or a payment run as coroutines handed to
 * the controller's launch.
 */
#include "app/modules/weighing_detail/controllers/weighing_detail_screen.h"

#include "app/config/theme_config.h"
#include "app/core/clock.h"
#include "app/core/i_navigator.h"
#include "app/core/number_format.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing_detail/controllers/bill_detail_texts.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "l10n/current_language.h"
#include "l10n/localizations.h"

#include <QUrl>

#include <algorithm>

namespace vantora {

namespace {

// Stands in for a material without a picture, and offline for the customer and material pictures
// that would need the network.
const QString kPlaceholder = QStringLiteral("qrc:/Vantora/assets/images/default_placeholder.svg");

// The whole address is percent-encoded so that it stays one id behind the provider's prefix:
// "a/b?c=1" becomes "a%2Fb%3Fc%3D1", with no slash or question mark left to be read as part of the
// outer address.
QString networkSource(const QString& url) {
  return QStringLiteral("image://network/") + QString::fromLatin1(QUrl::toPercentEncoding(url));
}

// An absent time becomes an invalid QVariant, so a layout can tell it from a real time of 0.
QVariant timeOf(const std::optional<qint64>& ms) { return ms ? QVariant(*ms) : QVariant(); }

}  // namespace

// The controller's customer and vehicle text fields must exist before this object is built, since
// their signals are connected here.
WeighingDetailScreen::WeighingDetailScreen(WeighingDetailController& controller, QObject* parent)
    : QObject(parent), c_(controller) {
  connect(&c_, &WeighingDetailController::stateChanged, this, &WeighingDetailScreen::changed);
  connect(&c_, &WeighingDetailController::reportChanged, this, &WeighingDetailScreen::changed);
  connect(&c_, &WeighingDetailController::imageSectionChanged, this, &WeighingDetailScreen::changed);
  // customerText and carText read these two fields, so a change of text alone has to reach the
  // bindings as well.
  connect(c_.customerController(), &TextFieldModel::textChanged, this, &WeighingDetailScreen::changed);
  connect(c_.carNumberController(), &TextFieldModel::textChanged, this, &WeighingDetailScreen::changed);
  connect(&Localizations::instance(), &Localizations::localeChanged, this, &WeighingDetailScreen::changed);
  // The stored photos of the line on screen, read again when the line or the photo block changes.
  connect(this, &WeighingDetailScreen::changed, this, &WeighingDetailScreen::loadOfflinePhotos);
}

// Thai is the fallback: an empty or unknown language code gets it too.
QString WeighingDetailScreen::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = storedLanguageCode();
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar;
  return thai;
}

QString WeighingDetailScreen::titleText() const {
  return currentLocalizations().txtWeighingDetailTitle();
}

QString WeighingDetailScreen::editText() const {
  return currentLocalizations().txtWeighingDetailEdit();
}

QString WeighingDetailScreen::issueText() const { return currentLocalizations().txtWeighingDetailIssueBill(); }

bool WeighingDetailScreen::sell() const { return c_.isSellingMode(); }
bool WeighingDetailScreen::offline() const { return c_.isOfflineModeEnabled(); }
// Asks the route's arguments, not the controller's own bill. The controller must hold a bill
// object even when this is false, because lineCount, lines and footerShown dereference it
// directly.
bool WeighingDetailScreen::hasBill() const { return c_.arguments().report.has_value(); }
bool WeighingDetailScreen::hasCurrentLine() const { return c_.currentWeighingItem() != nullptr; }
bool WeighingDetailScreen::buySellShown() const { return c_.isEditMode() && c_.canChangeTransactionType(); }

// Without a weighing context the type counts as ONE_TIME, which also leaves the customer field
// open in edit mode through customerEnabled.
int WeighingDetailScreen::appWeighType() const {
  return static_cast<int>(c_.options_.weighing ? c_.options_.weighing->weighingType() : ReportWeighType::ONE_TIME);
}

std::optional<QString> WeighingDetailScreen::dateHeader() const {
  if (!hasBill()) return std::nullopt;
  const Report& bill = *c_.currentReport();
  return bill_detail::dateHeader(bill.date.get(), bill.hasLines(), static_cast<ReportWeighType>(appWeighType()),
                                 c_.isEditable(), storedLanguageCode(), Clock::instance().now());
}

// True for a line that has a weigh-out, unless the bill's type is IN_OUT_ONLY. photoOutShown
// follows it, so the second photo is not offered on such bills.
bool WeighingDetailScreen::inOutFlag() const {
  const auto line = c_.currentWeighingItem();
  return line && line->weighingOut && c_.currentReport()->weighingType != QLatin1String("IN_OUT_ONLY");
}

QString WeighingDetailScreen::scaleText() const { return bill_detail::scaleText(c_.currentWeighingItem().get()); }

// Looks for the unit in three places: the picked material, the product on the line, then the
// line's own unit. KG is used when none of them gives one or there is no line.
QString WeighingDetailScreen::scaleUnitText() const {
  const auto line = c_.currentWeighingItem();
  std::optional<QString> unit;
  if (line) {
    const std::optional<Product>& picked = c_.currentMaterial();
    // The picked material counts only while its id matches the line's. With material 7 picked and
    // a line that holds 9, the pick is passed over and the line's product decides.
    if (picked && picked->materialId == line->materialId && picked->unit) unit = picked->unit;
    else if (line->product && line->product->unit) unit = line->product->unit;
    else unit = line->unit;
  }
  return getShortTextOfUnitType(getUnitTypeByName(unit.value_or(QStringLiteral("KG"))));
}

bool WeighingDetailScreen::weighingShown() const { return c_.currentReport()->hasLines(); }
QString WeighingDetailScreen::unitText() const { return c_.getProductUnitType(); }
QString WeighingDetailScreen::weighInText() const { return bill_detail::weighInText(c_.currentWeighingItem().get(), unitText()); }

// An invalid QVariant means there is no weigh-out text, which a layout can tell apart from an
// empty one.
QVariant WeighingDetailScreen::weighOutText() const {
  const std::optional<QString> text = bill_detail::weighOutText(c_.currentWeighingItem().get(), unitText());
  return text ? QVariant(*text) : QVariant();
}

QVariant WeighingDetailScreen::weighInAt() const {
  const auto line = c_.currentWeighingItem();
  return line ? timeOf(line->weighingInAt) : QVariant();
}

QVariant WeighingDetailScreen::weighOutAt() const {
  const auto line = c_.currentWeighingItem();
  return line ? timeOf(line->weighingOutAt) : QVariant();
}

bool WeighingDetailScreen::photoOutShown() const { return inOutFlag(); }

// Offline the stored bytes travel inside the source itself as base64, under a generic type because
// their image format is not checked here. Online the line's address goes through the network image
// provider. An empty string means there is no photo.
QString WeighingDetailScreen::photoSource(bool weighOut) const {
  if (offline()) {
    const QByteArray& bytes = weighOut ? offlineOut_ : offlineIn_;
    if (bytes.isEmpty()) return {};
    return QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(bytes.toBase64());
  }
  const auto line = c_.currentWeighingItem();
  if (!line) return {};
  const std::optional<QString>& url = weighOut ? line->weighingOutImage : line->weighingInImage;
  if (!url || url->isEmpty()) return {};
  return networkSource(*url);
}

// Runs on every `changed`, and emits `changed` itself when photos arrive. The key comparison is
// what stops that from becoming an endless loop and keeps a plain keystroke from reading the
// photos again.
void WeighingDetailScreen::loadOfflinePhotos() {
  if (!offline()) return;
  const int key = c_.imageSectionRevision() * 1000 + c_.currentIndex();
  if (key == offlinePhotosFor_) return;
  // Stored before the read starts, so signals that arrive meanwhile see the same key and return.
  // The old bytes are dropped at once so the previous line's photos do not stand under the new
  // line.
  offlinePhotosFor_ = key;
  offlineIn_.clear();
  offlineOut_.clear();
  // The lambda captures nothing and takes its values as parameters. A coroutine keeps its
  // parameters in its own frame, while captures would die with the temporary lambda at the end of
  // this statement.
  auto reading = [](WeighingDetailScreen* self, int forKey) -> QCoro::Task<> {
    auto in = self->c_.getOfflineWeighingInImageBytes();
    const std::optional<QByteArray> inBytes = co_await in;
    auto out = self->c_.getOfflineWeighingOutImageBytes();
    const std::optional<QByteArray> outBytes = co_await out;
    if (self->offlinePhotosFor_ != forKey) co_return;
    self->offlineIn_ = inBytes.value_or(QByteArray());
    self->offlineOut_ = outBytes.value_or(QByteArray());
    if (!self->offlineIn_.isEmpty() || !self->offlineOut_.isEmpty()) emit self->changed();
  }(this, key);
  c_.launch(std::move(reading));
}

bool WeighingDetailScreen::truckShown() const { return c_.isSellingAndTruckEnable(); }
QString WeighingDetailScreen::truckText() const { return c_.truckNumber(); }
QString WeighingDetailScreen::truckHint() const {
  return tr3(QStringLiteral("เลือกรถบรรทุก*"), QStringLiteral("Select a truck"), QStringLiteral("ကားကို ရွေးချယ်ပါ*"));
}
bool WeighingDetailScreen::carShown() const { return c_.arguments().isCarNumberRequire; }
bool WeighingDetailScreen::fieldsEnabled() const { return c_.isEditMode(); }
QString WeighingDetailScreen::carText() const { return c_.carNumberController()->text(); }
QString WeighingDetailScreen::carHint() const { return c_.hintTextCarNumber(); }
QString WeighingDetailScreen::customerText() const { return c_.customerController()->text(); }
QString WeighingDetailScreen::customerHint() const { return c_.hintTextCustomer(); }

// Nothing can be edited outside edit mode. Inside it, ONE_TIME and MANUAL weighing always open the
// customer, while the other weighing types depend on the controller's canEditCustomer.
bool WeighingDetailScreen::customerEnabled() const {
  if (!c_.isEditMode()) return false;
  const auto type = static_cast<ReportWeighType>(appWeighType());
  return type == ReportWeighType::ONE_TIME || type == ReportWeighType::MANUAL || c_.canEditCustomer();
}

// Three outcomes: the icon for a customer without a picture, the placeholder when there is one but
// the shop is offline, and the picture itself online.
QString WeighingDetailScreen::customerPicture() const {
  const std::optional<QString> url = c_.getCustomerImageUrl();
  if (!url || url->isEmpty()) return QStringLiteral("qrc:/Vantora/assets/images/customer_icon.svg");
  if (offline()) return kPlaceholder;
  return networkSource(*url);
}

// True in exactly the case where customerPicture shows the real picture, so a tap never opens the
// icon or the placeholder.
bool WeighingDetailScreen::customerPictureTappable() const {
  const std::optional<QString> url = c_.getCustomerImageUrl();
  return !offline() && url && !url->isEmpty();
}

// No customer or no grade gives an empty text, while a grade other than the two named gets the
// ordinary label. gradeColor branches the same way, so a new grade needs a case in both.
QString WeighingDetailScreen::gradeText() const {
  const auto customer = c_.selectedCustomer();
  if (!customer || !customer->grade) return {};
  switch (parseCustomerGradeType(*customer->grade)) {
    case CustomerGradeType::RECURRING: return QStringLiteral("ลูกค้าประจำ");
    case CustomerGradeType::VIP: return QStringLiteral("ลูกค้าพิเศษ");
    default: return QStringLiteral("ลูกค้าทั่วไป");
  }
}

QString WeighingDetailScreen::gradeColor() const {
  const auto customer = c_.selectedCustomer();
  if (!customer || !customer->grade) return {};
  switch (parseCustomerGradeType(*customer->grade)) {
    case CustomerGradeType::RECURRING: return ThemeConfig::gradeRecurring().name();
    case CustomerGradeType::VIP: return ThemeConfig::gradeVip().name();
    default: return ThemeConfig::gradeNormal().name();
  }
}

// The presence of an app user id is enough; its value is not looked at.
bool WeighingDetailScreen::memberMark() const {
  const auto customer = c_.selectedCustomer();
  return customer && customer->appUserId.has_value();
}

bool WeighingDetailScreen::productShown() const { return c_.arguments().isProductRequire; }

QString WeighingDetailScreen::productName() const {
  const auto line = c_.currentWeighingItem();
  return line ? line->materialName.value_or(QString()) : QString();
}

QString WeighingDetailScreen::productHint() const { return c_.hintTextProduct(); }

QString WeighingDetailScreen::productImage() const {
  const auto line = c_.currentWeighingItem();
  if (!line) return {};
  if (!line->materialImage || line->materialImage->isEmpty() || offline()) return kPlaceholder;
  return networkSource(*line->materialImage);
}

// productImage is empty only when there is no current line, so the product icon appears just then.
// A line without a picture shows the placeholder instead.
QString WeighingDetailScreen::productAvatar() const {
  const QString image = productImage();
  return image.isEmpty() ? QStringLiteral("qrc:/Vantora/assets/images/product_icon.svg") : image;
}

// Without shop services the icon counts as enabled.
bool WeighingDetailScreen::imageIconEnabled() const { return !c_.options_.shop || c_.options_.shop->isProductImageIconEnabled(); }

QVariant WeighingDetailScreen::productCategoryId() const {
  const auto line = c_.currentWeighingItem();
  if (!line || !line->product || !line->product->categoryId) return {};
  return QVariant(*line->product->categoryId);
}

QVariant WeighingDetailScreen::productMaterialId() const {
  const auto line = c_.currentWeighingItem();
  if (!line || !line->materialId) return {};
  return QVariant(*line->materialId);
}

bool WeighingDetailScreen::priceBoxShown() const { return !productName().isEmpty(); }

// A missing price gives an empty text, but a price of 0 is still written out.
QString WeighingDetailScreen::priceText() const {
  const auto line = c_.currentWeighingItem();
  if (!line || !line->price) return {};
  return DigitalWeightScaleUtils::doubleText(*line->price);
}

QVariantMap WeighingDetailScreen::deduction() const { return c_.deductionSection(); }

// A line whose deductions exceed its weight shows zero: a deducted net of -2 is raised to 0 here,
// for display only, and the line keeps its value.
QString WeighingDetailScreen::netWeightText() const {
  const auto line = c_.currentWeighingItem();
  const double net = line ? std::max(line->deductedNetWeight(), 0.0) : 0.0;
  return formatNumber(net, NumberPattern::Grouped2) + QLatin1Char(' ') + unitText();
}

QString WeighingDetailScreen::amountText() const {
  const auto line = c_.currentWeighingItem();
  const double amount = line ? line->totalPrice.value_or(0.0) : 0.0;
  return formatNumber(amount, NumberPattern::Grouped2) + QLatin1Char(' ') +
         tr3(QStringLiteral("บาท"), QStringLiteral("Baht"), QStringLiteral("ဘတ်"));
}

bool WeighingDetailScreen::footerShown() const {
  // Without a bill or lines there is nothing to print or edit.
  const Report& bill = *c_.currentReport();
  // hasLines has to pass before the loop below dereferences the list of lines.
  if (!hasBill() || !bill.hasLines()) return false;
  // Online the bill must be marked as successful; an absent mark does not pass. Offline the mark
  // is not consulted.
  if (!offline() && bill.success != true) return false;
  // One line still waiting for its quality check hides the footer for the whole bill, and with it
  // save and edit, which both build on this answer.
  for (const auto& line : *bill.weighing)
    if (line && line->qcStatus == QLatin1String("PENDING")) return false;
  return true;
}

bool WeighingDetailScreen::saveShown() const { return footerShown() && c_.isEditMode(); }
// Edit mode splits this from saveShown, so the two buttons are never shown together.
bool WeighingDetailScreen::editShown() const {
  return footerShown() && !c_.isEditMode() && c_.isEditable() && !c_.isInOutSummaryMode();
}
bool WeighingDetailScreen::issueBarShown() const { return hasBill() && c_.isWeighingInProgress(); }

// Label positions are the indexes that pickBookmark takes, so a material without a name still
// holds its place with a dash.
QStringList WeighingDetailScreen::bookmarkLabels() const {
  QStringList labels;
  if (!c_.options_.master) return labels;
  for (const Product& p : c_.options_.master->bookmarkedProducts()) labels << p.name.value_or(QStringLiteral("-"));
  return labels;
}

QStringList WeighingDetailScreen::deductionLabels() const {
  QStringList labels;
  if (!c_.options_.master) return labels;
  for (const DeductWeight& d : c_.options_.master->weighingDeductions()) labels << d.name.value_or(QStringLiteral("-"));
  return labels;
}

// Walks the same presets in the same order as deductionLabels, so counts and labels pair up by
// position. With presets 4, 7 and 9 and a line that holds preset 7 with a count of 2, the result
// is 0, 2, 0.
QVariantList WeighingDetailScreen::deductionCounts() const {
  QVariantList counts;
  if (!c_.options_.master) return counts;
  const auto line = c_.currentWeighingItem();
  for (const DeductWeight& d : c_.options_.master->weighingDeductions()) {
    int count = 0;
    // An entry without an id is passed over, as it could otherwise match a preset that has none
    // either. Should an id occur twice on the line, the later entry's count stands.
    if (line && line->deductList)
      for (const DeductWeight& e : *line->deductList)
        if (e.id && e.id == d.id) count = static_cast<int>(e.count);
    counts << count;
  }
  return counts;
}

int WeighingDetailScreen::lineCount() const {
  const Report& bill = *c_.currentReport();
  return bill.weighing ? static_cast<int>(bill.weighing->size()) : 0;
}

QVariantList WeighingDetailScreen::lines() const {
  QVariantList rows;
  const Report& bill = *c_.currentReport();
  if (!bill.weighing) return rows;
  int number = 0;
  for (const auto& line : *bill.weighing) {
    // Counted before the null check, so a number always equals the line's position, which
    // chooseLine takes back and currentIndex is compared with. Three entries with an empty second
    // one give rows 1 and 3.
    ++number;
    if (!line) continue;
    const bill_detail::LineRow r = bill_detail::lineRow(*line);
    rows << QVariantMap{{QStringLiteral("number"), number},
                        {QStringLiteral("current"), number == c_.currentIndex()},
                        {QStringLiteral("last"), number == bill.weighing->size()},
                        {QStringLiteral("name"), r.name},
                        {QStringLiteral("hasDeduction"), r.hasDeduction},
                        {QStringLiteral("deductLabel"), r.deductLabel},
                        {QStringLiteral("priceText"), r.priceText},
                        {QStringLiteral("netText"), r.netText},
                        {QStringLiteral("deductionText"), r.deductionText},
                        {QStringLiteral("remainingText"), r.remainingText},
                        {QStringLiteral("amountText"), r.amountText},
                        {QStringLiteral("unitText"), getTextOfUnitType(getUnitTypeByName(line->unit.value_or(QStringLiteral("-"))))}};
  }
  return rows;
}

QString WeighingDetailScreen::totalCountText() const {
  return QStringLiteral("รวม %1 รายการ").arg(lineCount());
}

QString WeighingDetailScreen::totalAmountText() const {
  const Report& bill = *c_.currentReport();
  return bill_detail::totalAmountText(bill.weighing ? *bill.weighing : QList<std::shared_ptr<Weighing>>{});
}

// Picks the flag of the tapped section first and leaves without a change when that section is
// locked or unknown. The "scale" section opens the menu with no highlight and needs no edit mode.
void WeighingDetailScreen::tapSection(const QString& section) {
  bool* flag = nullptr;
  if (section == QLatin1String("car")) {
    if (!fieldsEnabled()) return;
    flag = &c_.carNumberHighlighted_;
  } else if (section == QLatin1String("customer")) {
    if (!customerEnabled()) return;
    flag = &c_.customerHighlighted_;
  } else if (section == QLatin1String("product")) {
    if (!fieldsEnabled()) return;
    flag = &c_.productHighlighted_;
  } else if (section != QLatin1String("scale")) {
    return;
  }
  // The old highlights go before the new flag is set; the other way round the tapped section could
  // lose its own.
  c_.clearHighlight();
  c_.hotMenuVisible_ = true;
  if (flag) *flag = true;
  emit c_.stateChanged();
}

void WeighingDetailScreen::tapFreeArea() {
  c_.clearHighlight();
  // A single line leaves nothing to choose between, so both menus close. Otherwise, a bill without
  // lines included, both follow the same answer from isShowHotMenu.
  if (lineCount() == 1) {
    c_.indexMenuVisible_ = false;
    c_.hotMenuVisible_ = false;
  } else {
    const bool open = c_.isShowHotMenu();
    c_.indexMenuVisible_ = open;
    c_.hotMenuVisible_ = open;
  }
  emit c_.stateChanged();
}

void WeighingDetailScreen::chooseLine(int number) {
  // Refreshed even when the line was already the current one.
  c_.currentIndex_ = number;
  // The picked material belonged to the line being left. Dropping it lets the readings fall back
  // on the new line's own product and unit.
  c_.currentMaterial_.reset();
  const auto line = c_.currentWeighingItem();
  c_.qcResultStatus_ = line && line->qcResultStatus ? *line->qcResultStatus : QString();
  // Through `changed` this also starts the offline photo read, because the key now carries the new
  // line number.
  emit c_.stateChanged();
  emit c_.reportChanged();
}

void WeighingDetailScreen::tapPrice() {
  if (!c_.isEditMode()) return;
  // Emptied first so that the dialog does not start with the price typed last time.
  c_.productPriceController()->clear();
  c_.launch(c_.showChangeProductPriceDialog());
}

// Chooses the photo as photoSource does, but hands over the raw bytes or the plain address instead
// of an encoded source. An empty map means there is nothing to open.
QVariantMap WeighingDetailScreen::photoEntry(bool weighOut) const {
  if (offline()) {
    const QByteArray& bytes = weighOut ? offlineOut_ : offlineIn_;
    if (bytes.isEmpty()) return {};
    return {{QStringLiteral("bytes"), bytes}};
  }
  const auto line = c_.currentWeighingItem();
  if (!line) return {};
  const std::optional<QString>& url = weighOut ? line->weighingOutImage : line->weighingInImage;
  if (!url || url->isEmpty()) return {};
  return {{QStringLiteral("imageUrl"), *url}};
}

QVariantMap WeighingDetailScreen::customerPictureEntry() const {
  if (!customerPictureTappable()) return {};
  return {{QStringLiteral("imageUrl"), *c_.getCustomerImageUrl()}};
}

void WeighingDetailScreen::pickBookmark(int index) {
  if (!c_.options_.master) return;
  const QList<Product> bookmarks = c_.options_.master->bookmarkedProducts();
  // The list is fetched again at the tap, so an index taken from earlier labels may no longer fit
  // and is then ignored.
  if (index < 0 || index >= bookmarks.size()) return;
  const Product material = bookmarks.at(index);
  // The order matters: the material goes on the line, then its price for the bill's type (BUY when
  // the bill names none), and only then are the totals worked out from both and the report
  // refreshed.
  c_.setCurrentWeigingItemMaterial(material);
  c_.handleProductPrice(material, c_.currentReport()->reportType.value_or(QStringLiteral("BUY")));
  if (const auto line = c_.currentWeighingItem()) bill_detail::recomputePickedTotals(*line);
  c_.refreshReport();
  emit c_.stateChanged();
}

void WeighingDetailScreen::openBookmarkSearch() {
  if (!c_.options_.navigator) return;
  auto opening = [](WeighingDetailScreen* self) -> QCoro::Task<> {
    // Taken before the wait, because the controller may be destroyed while the search page is
    // open. Nothing reached through self may be touched afterwards until this has been checked.
    const LifetimeGuard alive = self->c_.lifetimeGuard();
    auto pushed = self->c_.options_.navigator->toNamed(routes::kProductBookmarkSearch, QVariant());
    const QVariant result = co_await pushed;
    if (!alive) co_return;
    const QVariant product = result.toMap().value(QStringLiteral("product"));
    // Leaving the page without a choice brings back no product, and the line stays as it was.
    if (!product.canConvert<Product>()) co_return;
    const Product material = product.value<Product>();
    self->c_.setCurrentWeigingItemMaterial(material);
    self->c_.handleProductPrice(material, self->c_.currentReport()->reportType.value_or(QStringLiteral("BUY")));
    // This path keeps the line's totals as they were.
    emit self->c_.stateChanged();
  }(this);
  c_.launch(std::move(opening));
}

void WeighingDetailScreen::pickDeduction(int index) { c_.launch(c_.chooseDeductPreset(index)); }
void WeighingDetailScreen::openDeductionDetails() { c_.launch(c_.showDeductWeighingDetail()); }

// Both pads type through here. In landscape the customer pad detaches a selected customer and then
// adds the digit under a length limit; the other cases start the entry over on the first digit
// after a selected customer and add to it from then on.
void WeighingDetailScreen::padDigit(bool customerPad, int index) {
  TextFieldModel* field = customerPad ? c_.customerController() : c_.carNumberController();
  if (customerPad && c_.isLandscapeImageEnabled()) {
    if (c_.customerSelected_) c_.unsetCustomer();
    field->setText(bill_detail::typeDigit(field->text(), index, false, kLandscapeCustomerLimit));
    emit c_.stateChanged();
    return;
  }
  // Read before the flag is cleared below, since typeDigit still needs the old value. The next
  // digit finds the flag false and continues the entry.
  const bool restart = c_.customerSelected_;
  if (restart) {
    // A typed entry detaches the bill's customer; the vehicle pad leaves the customer field's text.
    c_.customerSelected_ = false;
    // A new object takes the pointer's place instead of the old one being emptied, so anything
    // else that shares the old customer still sees it whole.
    c_.selectedCustomer_ = std::make_shared<Customer>();
  }
  field->setText(bill_detail::typeDigit(field->text(), index, restart, 0));
  emit c_.stateChanged();
}

// Clears the whole entry, not just the last digit. On the landscape customer pad unsetCustomer
// does all the work; otherwise the selected customer is replaced by an empty one, from the vehicle
// pad as well.
void WeighingDetailScreen::padDelete(bool customerPad) {
  if (customerPad && c_.isLandscapeImageEnabled()) {
    c_.unsetCustomer();
    return;
  }
  (customerPad ? c_.customerController() : c_.carNumberController())->clear();
  c_.selectedCustomer_ = std::make_shared<Customer>();
  emit c_.stateChanged();
}

void WeighingDetailScreen::padAll(bool customerPad) {
  if (!customerPad) {
    c_.launch(c_.goToCarPage(std::nullopt));
    return;
  }
  // Landscape: the search list in the panel; portrait: the customer page.
  if (c_.isLandscapeImageEnabled()) {
    c_.showCustomerSearch();
    return;
  }
  c_.launch(c_.goToCustomerPage(std::nullopt));
}

void WeighingDetailScreen::padSearch(bool customerPad) {
  c_.launch(customerPad ? c_.fetchDataSearchCustomer() : c_.fetchDataSearchCar());
}

// Submits the pending payment and moves to the summary only if there was none or it went through.
// The callbacks merely record the outcome, and the decision falls after the wait.
void WeighingDetailScreen::print() {
  auto printing = [](WeighingDetailScreen* self) -> QCoro::Task<> {
    WeighingDetailController& c = self->c_;
    const LifetimeGuard alive = c.lifetimeGuard();
    // Shared between this coroutine and the callbacks, so the flag lives as long as either still
    // holds it.
    auto go = std::make_shared<bool>(false);
    WeighingDetailController::PaymentCallbacks callbacks;
    callbacks.onNoPayment = [go] { *go = true; };
    callbacks.onStart = [self] {
      self->paymentBusy_ = true;
      emit self->changed();
    };
    // The error text is not used: a failure shows in `go` staying false.
    callbacks.onError = [](const QString&) {};
    callbacks.onDone = [go] { *go = true; };
    auto submitting = c.submitPaymentBill(callbacks);
    co_await submitting;
    if (!alive) co_return;
    // Ended here and not in the callbacks, so success and failure both release the busy state. A
    // bill without a payment never set it.
    if (self->paymentBusy_) {
      self->paymentBusy_ = false;
      emit self->changed();
    }
    if (!*go) {
      // Only the payment method flagged in the arguments gets a message on failure; with others
      // the screen simply stays where it is.
      if (c.arguments().isKestrelPayPaymentMethod) {
        auto showing = c.showError(QStringLiteral("สร้างคูปองชำระเงินไม่สำเร็จ กรุณาลองใหม่"));
        co_await showing;
      }
      co_return;
    }
    if (c.options_.navigator) c.options_.navigator->replace(routes::kWeighingSummary, c.summaryArguments());
  }(this);
  c_.launch(std::move(printing));
}

void WeighingDetailScreen::edit() { c_.tapEdit(); }
void WeighingDetailScreen::save() { c_.tapSave(); }
void WeighingDetailScreen::issue() {
  // A tap while the controller is still loading is ignored, so that the confirmation is not
  // started on top of it.
  if (c_.isLoading()) return;
  c_.confirmBill();
}
void WeighingDetailScreen::toggleBuySell() { c_.toggleTransactionTypeLocally(); }

QList<ProductCategory> WeighingDetailScreen::productSearchCatalogue() const {
  return c_.options_.master ? c_.options_.master->productCategories() : QList<ProductCategory>{};
}

// Sets material and price in the same order as pickBookmark, but without its recomputePickedTotals
// and refreshReport steps.
void WeighingDetailScreen::onProductSearchSelected(const Product& material) {
  c_.setCurrentWeigingItemMaterial(material);
  c_.handleProductPrice(material, c_.currentReport()->reportType.value_or(QStringLiteral("BUY")));
  emit c_.stateChanged();
}

}  // namespace vantora
