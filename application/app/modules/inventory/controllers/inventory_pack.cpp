// The stock controller's packs: the history by category, one material's numbers and lines, the creation
// (photo first, under the save guard) and the delete of one pack.
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/inventory/models/stock_arithmetic.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

namespace vantora {

namespace {


// An absent type is looked up as an empty string, and the imagePath that lookup gives is put
// behind the resource prefix, so the caller gets a full URL in both cases.
QString typeIcon(const std::optional<QString>& type) {
  return QStringLiteral("qrc:/Vantora/") + stock::convertInventoryType(type.value_or(QString())).imagePath;
}

// Sets the four figures to 0 and leaves the other fields at the model's defaults. It serves both
// the cleared page and the refusal that cannot be read, so the two look the same.
InventoryPackDetailResultModel zeroDetail() {
  InventoryPackDetailResultModel d;
  d.totalVolume = d.subVolume = d.packVolume = d.packCount = 0.0;
  return d;
}

}  // namespace

// Built anew on each call, with the products nested in their category. No category or product is
// skipped, so the positions here match the ones openPackProduct takes; a filter added here would
// have to be matched there.
QVariantList InventoryController::packSections() const {
  QVariantList sections;
  for (const InventoryPackResultModel& c : inventoryPackList_) {
    QVariantList products;
    // value_or returns a list by value, and the range-for keeps that temporary alive for the whole
    // loop. A category without products still gets its section, with an empty list.
    for (const ProductsPack& p : c.products.value_or(QList<ProductsPack>{}))
      products.push_back(QVariantMap{{QStringLiteral("name"), p.name.value_or(QString())},
                                     {QStringLiteral("image"), p.imageUrl.value_or(QString())},
                                     {QStringLiteral("typeName"), stock::convertInventoryType(p.type.value_or(QString())).th},
                                     {QStringLiteral("typeIcon"), typeIcon(p.type)},
                                     {QStringLiteral("quantityText"), QStringLiteral("x ") + stock::convertFormatPrice(p.quantity.value_or(0.0))},
                                     {QStringLiteral("weightText"), stock::convertFormatPrice(p.weight.value_or(0.0))},
                                     {QStringLiteral("unit"), stock::packUnitLabel(p.unit.value_or(QString()))}});
    const QString name = c.category.value_or(QString());
    // Only the exact text "No Categories" is swapped for the Thai label; another name passes
    // unchanged, an empty one too.
    sections.push_back(QVariantMap{{QStringLiteral("category"), name == QLatin1String("No Categories") ? QStringLiteral("ไม่มีหมวด") : name},
                                   {QStringLiteral("products"), products}});
  }
  return sections;
}

QString InventoryController::packUnit() const { return stock::packUnitLabel(selectedProductPack_.unit.value_or(QString())); }

// The order is fixed: total, loose, packed, then the number of packs. The texts carry no keys, so
// a reader by position depends on it.
QStringList InventoryController::packNumbers() const {
  // Takes a pointer to member, so that one lambda can read each of the four optional figures. No
  // detail at all and a missing figure both come out as a formatted 0.
  const auto number = [this](std::optional<double> InventoryPackDetailResultModel::*field) {
    return stock::convertFormatPrice(inventoryPackDetail_ ? ((*inventoryPackDetail_).*field).value_or(0.0) : 0.0);
  };
  return {number(&InventoryPackDetailResultModel::totalVolume), number(&InventoryPackDetailResultModel::subVolume),
          number(&InventoryPackDetailResultModel::packVolume), number(&InventoryPackDetailResultModel::packCount)};
}

// Keeps the order and the length of packProductList_, which lets confirmDeletePack use a row's
// position as the index into that list.
QVariantList InventoryController::packLines() const {
  QVariantList lines;
  for (const PackProductDetailResponses& p : packProductList_) {
    // A line without createdAt, such as the one createInventoryPack appends, gets the present
    // time. It is read again on each call, so the date of such a line moves on until a reload
    // replaces the line.
    const qint64 at = p.createdAt.value_or(Clock::instance().msecsSinceEpoch());
    lines.push_back(QVariantMap{{QStringLiteral("date"), DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(at, false)},
                                {QStringLiteral("typeName"), stock::convertInventoryType(p.type.value_or(QString())).th},
                                {QStringLiteral("typeIcon"), typeIcon(p.type)},
                                {QStringLiteral("volumeText"), stock::convertFormatPrice(p.volume.value_or(0.0))},
                                {QStringLiteral("remark"), p.remark.value_or(QString())},
                                {QStringLiteral("image"), p.image.value_or(QString()).trimmed()},
                                // A line added before the reload has no id of its own yet: nothing to delete.
                                {QStringLiteral("deletable"), p.id.has_value()}});
  }
  return lines;
}

// The loose volume is the ceiling for a new pack. The dialog, the live check and the final
// validation all take it from here; without a detail it is 0.
double InventoryController::packMaxVolume() const {
  return inventoryPackDetail_ ? inventoryPackDetail_->subVolume.value_or(0.0) : 0.0;
}

// Reloads the whole list, then checks the connection. With showLoading false the loading flag is
// not raised, so the list already on show can stay there until the new one is in.
ControllerTask<> InventoryController::getInventoryPack(bool showLoading) {
  if (showLoading) {
    isLoadingPackList_ = true;
    emit loadingChanged();
  }
  auto asking = s_.inventory.getInventoryPack();
  const Result<QList<InventoryPackResultModel>> answer = co_await asking;
  if (!answer) logger().d(QStringLiteral("getInventoryPack fail: ") + answer.message());
  // A failed call gives an empty list; the former one is not kept.
  inventoryPackList_ = answer.valueOr({});
  isLoadingPackList_ = false;
  emit loadingChanged();
  emit packChanged();
  // Checked whether or not the list was read, and only after the new state was signalled, so the
  // offline offer appears over a finished reload and not over a running one.
  auto checking = s_.connected();
  if (!co_await checking) {
    auto offering = offerOfflineMode();
    co_await offering;
  }
}

// Three outcomes: a refusal that cannot be read gives zeros, an answer with a totalVolume replaces
// both the figures and the lines, and the rest falls back on the selected material's weight. Only
// the second touches packProductList_.
ControllerTask<> InventoryController::getInventoryPackByID(qint64 productId) {
  isLoadingPackDetail_ = true;
  emit loadingChanged();
  QString message;
  auto loading = s_.inventory.getInventoryPackById(productId);
  const Result<InventoryPackDetailResultModel> answer = co_await loading;
  // Tested first, because the last branch would otherwise take the same answer and show the
  // material's weight as loose. The message stays empty here, so the refusal is logged and no
  // dialog opens.
  if (isUnreadablePackRefusal(answer)) {
    logger().d(QStringLiteral("getInventoryPackByID fail: ") + answer.message());
    inventoryPackDetail_ = zeroDetail();
  } else if (answer && answer.value().totalVolume) {
    const InventoryPackDetailResultModel& detail = answer.value();
    packProductList_.clear();
    // A line without a status counts as active and the case of the word is ignored: "active" is
    // kept, "DELETED" is left out.
    for (const PackProductDetailResponses& line : detail.packProductDetailResponses.value_or(QList<PackProductDetailResponses>{}))
      if (!line.status || line.status->toUpper() == QLatin1String("ACTIVE")) packProductList_.append(line.copied());
    // Stored whole, productId with it: creating and deleting a pack read the id from here for
    // their reload.
    inventoryPackDetail_ = detail;
  } else {
    // No figures from the platform: the material's weight is all loose, the lines stay.
    message = answer ? answer.value().message.value_or(QString()) : answer.serverMessageOr(QString());
    InventoryPackDetailResultModel fallback;
    // With a selected weight of 12.5 this gives total 12.5 and loose 12.5, so packMaxVolume lets a
    // new pack take up to 12.5. A material without a weight gets 0 for both.
    fallback.totalVolume = fallback.subVolume = selectedProductPack_.weight.value_or(0.0);
    fallback.packVolume = fallback.packCount = 0.0;
    inventoryPackDetail_ = fallback;
  }
  isLoadingPackDetail_ = false;
  emit loadingChanged();
  emit packChanged();
  // Shown last, when the loading flag is down and the figures are out, since the task waits here
  // until the dialog is done. An empty message opens none.
  if (!message.isEmpty()) {
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, message);
    co_await showing;
  }
}

// Puts zeros in place of the last material's figures and drops its lines, so neither is on show
// while the next material loads.
void InventoryController::clearPackData() {
  packProductList_.clear();
  inventoryPackDetail_ = zeroDetail();
  emit packChanged();
}

// Both arguments are positions as packSections lays them out, not ids. One that is out of range,
// for instance after the list got shorter, does nothing.
void InventoryController::openPackProduct(int category, int product) {
  if (category < 0 || category >= inventoryPackList_.size()) return;
  const QList<ProductsPack> products = inventoryPackList_[category].products.value_or(QList<ProductsPack>{});
  if (product < 0 || product >= products.size()) return;
  // Cleared before the page is pushed, so that it opens on zeros and not on the previous
  // material's numbers.
  clearPackData();
  selectedProductPack_ = products[product];
  emit packChanged();
  s_.navigator.push(routes::kInventoryPackProduct);
  // The selection has to be set by now: the load's fallback reads its weight. The load is not
  // awaited, so the page is pushed without waiting for the server.
  launch(getInventoryPackByID(selectedProductPack_.id.value_or(0)));
}

void InventoryController::refreshPackList() { launch(refreshPacksAfterPause()); }

// The reload is launched and not awaited, so this task ends with the pause and does not wait for
// the list or the offline offer that may follow it.
ControllerTask<> InventoryController::refreshPacksAfterPause() {
  co_await sleepFor(1000);
  launch(getInventoryPack(true));
}

// The reload starts before the step back and without the loading flag, so the list can catch up
// with packs made or deleted on the detail page.
void InventoryController::leavePackDetail() {
  launch(getInventoryPack(false));
  s_.navigator.back();
}

// The target is set before the picker opens, because the picker's signal carries a path and
// nothing about which field the photo is for.
void InventoryController::pickPackPhoto() {
  photoTarget_ = kPackPhoto;
  imagePicker_->pick();
}

void InventoryController::openPackDialog() {
  // Each opening starts without a photo.
  if (assign(packPhotoPath_, QString())) emit packChanged();
  // The limit is handed over as it stands at this moment, as a number and as text; a detail loaded
  // later does not change these two values. What the dialog answers on closing is dropped.
  launch(s_.dialogs.open(QStringLiteral("InventoryPackDialog"),
                         {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                          {QStringLiteral("maxVolume"), packMaxVolume()},
                          {QStringLiteral("maxVolumeText"), stock::convertFormatPrice(packMaxVolume())},
                          {QStringLiteral("landscape"), landscape()}}),
         [](const QVariant&) {});
}

QString InventoryController::packVolumeLiveError(const QString& text) const { return stock::packVolumeLiveError(text, packMaxVolume()); }

// Uses the loose volume at the time of the call, so the final check follows a detail that was
// reloaded while the dialog was open.
QString InventoryController::packValidate(const QString& volumeText, const QString& type) const {
  return stock::packValidate(volumeText, packMaxVolume(), type);
}

// The pattern wants a digit first, then an optional point and any number of decimals: "12.345"
// matches as a whole, ".5" does not match. The transform's fields differ in stopping at two
// decimals.
QString InventoryController::filterPackVolume(const QString& previous, const QString& text) const {
  return InputFilter::leadingMatch(QStringLiteral("^\\d+\\.?\\d*"), previous, text);
}

// Keeps the order of stock::typeList and makes each icon a full URL with the same prefix as
// typeIcon.
QVariantList InventoryController::packTypes() const {
  QVariantList types;
  for (const stock::ItemModel& t : stock::typeList())
    types.push_back(QVariantMap{{QStringLiteral("key"), t.key},
                                {QStringLiteral("th"), t.th},
                                {QStringLiteral("icon"), QStringLiteral("qrc:/Vantora/") + t.imagePath}});
  return types;
}

// Starts a fresh draft, so nothing of an earlier pack is carried over, and hands it to
// createInventoryPack through packDraft_ instead of arguments.
void InventoryController::savePack(double volume, const QString& remark, const QString& type, const QString& imagePath) {
  packDraft_ = PackProductDetailResponses{};
  // This is the material's id, not a line's: the request sends it as productId. The line shown
  // after the save is built separately and does not get it.
  packDraft_.id = selectedProductPack_.id;
  // The key kept is the one the lookup returns, in upper case, not the text passed in: a key
  // "sack" is stored as "SACK".
  packDraft_.type = stock::convertInventoryType(type).key.toUpper();
  packDraft_.volume = volume;
  packDraft_.image = imagePath;
  packDraft_.remark = remark;
  launch(createInventoryPack());
}

// Works from packDraft_ in a fixed order: guard, photo, request, local line, reload. Each early
// return comes before the local line, so a pack that was not saved never shows up in the list.
ControllerTask<> InventoryController::createInventoryPack() {
  // When the guard is not granted the task ends before the loading flag and the upload, so nothing
  // is sent.
  if (!takeSaveGuard()) co_return;
  isLoadingPackDetail_ = true;
  emit loadingChanged();
  // Called before each dialog below, so that the page is not left loading while a message waits
  // for the user.
  const auto done = [this] {
    isLoadingPackDetail_ = false;
    emit loadingChanged();
  };
  QString url;
  const QString photo = packDraft_.image.value_or(QString()).trimmed();
  // Without a photo the request goes out with an empty image. With one, the upload has to finish
  // first, because the request carries its URL.
  if (!photo.isEmpty()) {
    auto uploading = s_.inventory.uploadInventoryImage(photo);
    const Result<UploadImageResultModel> uploaded = co_await uploading;
    url = uploaded ? uploaded.value().url.value_or(QString()) : QString();
    // An upload that succeeded but brought no URL counts as failed too. The pack is then not
    // created, unlike the transform's save, which goes on without a photo that failed.
    if (url.isEmpty()) {
      done();
      auto showing = MessageUtil::showErrorMessage(s_.dialogs, QString::fromUtf8(stock::kImageUploadFailed));
      co_await showing;
      co_return;
    }
    logger().d(QStringLiteral("upload img success: ") + url);
  }
  InventoryPackRequestModel request;
  request.image = url;
  request.productId = packDraft_.id;
  request.remark = packDraft_.remark;
  request.type = packDraft_.type;
  request.volume = packDraft_.volume;
  auto sending = s_.inventory.createPack(request);
  const Result<ApiResponse> answer = co_await sending;
  done();
  if (!answer && answer.status() != ResultStatus::HttpStatus) {
    // No answer, or one that does not read: no words of the server's, so the app's own say that the
    // pack was not saved, and for a lost answer what to check.
    const AppLocalizations& texts = LocalizationService::local();
    MessageUtil::ErrorOptions options;
    options.title = texts.txtDialogSaveFailed();
    const QString text = answer.status() == ResultStatus::NoAnswer ? texts.txtDialogSaveFailedDesc() : QString();
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, text, options);
    co_await showing;
    co_return;
  }
  // An absent status also compares unequal to 200, so whatever is not a plain 200 is told as a
  // refusal and adds no line.
  if (answeredStatus(answer) != 200) {
    auto telling = showRefusal(s_.dialogs, s_.navigator, answer);
    co_await telling;
    co_return;
  }
  // Added by hand so the pack is visible before the reload answers. Its id stays unset, which
  // makes packLines mark it as not deletable and confirmDeletePack pass over it.
  PackProductDetailResponses line;
  line.type = packDraft_.type;
  line.volume = packDraft_.volume;
  line.remark = packDraft_.remark;
  line.status = QStringLiteral("ACTIVE");
  line.image = url;
  packProductList_.append(line);
  emit packChanged();
  logger().d(QStringLiteral("inventory pack create success"));
  // When the reload brings figures it rebuilds the list, and the server's lines take the place of
  // the one added above. Without figures that line stays.
  launch(getInventoryPackByID(inventoryPackDetail_ ? inventoryPackDetail_->productId.value_or(0) : 0));
}

// The id is taken from the list before the question is asked, so a reload that moves the lines
// while the dialog is open cannot turn the deletion to another pack.
void InventoryController::confirmDeletePack(int line) {
  if (line < 0 || line >= packProductList_.size()) return;
  // A line without its server id (added before the reload) is never deleted: id 0 names no pack of ours.
  const std::optional<qint64> id = packProductList_[line].id;
  if (!id) return;
  launch(askDeletePack(*id));
}

ControllerTask<> InventoryController::askDeletePack(qint64 id) {
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                {{QStringLiteral("message"), QStringLiteral("ลบแพ็คนี้")},
                                 {QStringLiteral("cancelLabel"), QStringLiteral("กลับ")},
                                 {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                                 {QStringLiteral("confirmColor"), QStringLiteral("#FF6C6C")},
                                 {QStringLiteral("landscape"), landscape()}});
  // An invalid answer becomes an empty map below, and its missing "confirmed" reads as false, so a
  // dismissed dialog and a cancelled one end in the same way.
  const QVariant answer = co_await asking;
  // An outside tap (no answer) or "กลับ": nothing is deleted.
  if (!answer.toMap().value(QStringLiteral("confirmed")).toBool()) co_return;
  auto deleting = deleteInventoryPackByID(id);
  co_await deleting;
}

// Asks nothing itself: the question belongs to askDeletePack, and a direct call sends the deletion
// at once.
ControllerTask<> InventoryController::deleteInventoryPackByID(qint64 id) {
  auto sending = s_.inventory.deletePackById(id);
  const Result<ApiResponse> answer = co_await sending;
  // No answer, or one that does not read: the list stays as it is.
  if (!answer && answer.status() != ResultStatus::HttpStatus) co_return;
  if (answeredStatus(answer) != 200) {
    auto telling = showRefusal(s_.dialogs, s_.navigator, answer);
    co_await telling;
    co_return;
  }
  // The line is not taken out here; it goes when the reload rebuilds the list. If the reload
  // brings no figures, the lines stay as they were.
  launch(getInventoryPackByID(inventoryPackDetail_ ? inventoryPackDetail_->productId.value_or(0) : 0));
}

}  // namespace vantora
