/*
 * Gives the bill detail's QML layouts a flat set of read-only properties and tap methods over one
 * WeighingDetailController. Values flow out through const getters, which bindings read again when
 * changed() fires; the tap, pad, picker and footer methods return nothing, so QML sees their
 * outcome through the properties. The object keeps little state of its own: the photo bytes read
 * for offline use, the image revision they belong to and the payment flag. It is also the
 * ProductSearchHost that supplies the material search with its catalogue and receives the chosen
 * material.
 */
#pragma once
// What the bill detail's portrait and landscape layouts show and where their taps go: every value a
// section binds, worked out from the controller's state and the rules of bill_detail_texts, and the
// pads, pickers, line list, photos and footer steps that live on the screen. The layouts bind and
// forward; the rules are here and in the controller.
#include "app/modules/weighing/controllers/product_search_menu.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vantora {

// Declaring the name is enough here because the header stores and passes the controller by
// reference; code that calls into it needs the full type.
class WeighingDetailController;

// QObject has to stay the first base, since moc requires it when a class has several. QML may name
// the type and use its properties but cannot create one. A new property needs NOTIFY changed
// unless its value is fixed for the object's lifetime, as issueText is; otherwise its bindings
// keep the first value they read.
class WeighingDetailScreen : public QObject, public ProductSearchHost {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the bill detail controller")
  Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
  Q_PROPERTY(QString editText READ editText NOTIFY changed)
  Q_PROPERTY(QString issueText READ issueText CONSTANT)
  Q_PROPERTY(bool sell READ sell NOTIFY changed)
  Q_PROPERTY(bool offline READ offline NOTIFY changed)
  Q_PROPERTY(bool hasBill READ hasBill NOTIFY changed)
  Q_PROPERTY(bool hasCurrentLine READ hasCurrentLine NOTIFY changed)
  Q_PROPERTY(bool buySellShown READ buySellShown NOTIFY changed)
  Q_PROPERTY(bool dateHeaderShown READ dateHeaderShown NOTIFY changed)
  Q_PROPERTY(QString dateHeaderText READ dateHeaderText NOTIFY changed)
  Q_PROPERTY(bool inOutFlag READ inOutFlag NOTIFY changed)
  Q_PROPERTY(QString scaleText READ scaleText NOTIFY changed)
  Q_PROPERTY(QString scaleUnitText READ scaleUnitText NOTIFY changed)
  Q_PROPERTY(bool weighingShown READ weighingShown NOTIFY changed)
  Q_PROPERTY(QString weighInText READ weighInText NOTIFY changed)
  Q_PROPERTY(QVariant weighOutText READ weighOutText NOTIFY changed)
  Q_PROPERTY(QVariant weighInAt READ weighInAt NOTIFY changed)
  Q_PROPERTY(QVariant weighOutAt READ weighOutAt NOTIFY changed)
  Q_PROPERTY(int appWeighType READ appWeighType NOTIFY changed)
  Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
  Q_PROPERTY(bool photoOutShown READ photoOutShown NOTIFY changed)
  Q_PROPERTY(QString photoInSource READ photoInSource NOTIFY changed)
  Q_PROPERTY(QString photoOutSource READ photoOutSource NOTIFY changed)
  Q_PROPERTY(bool truckShown READ truckShown NOTIFY changed)
  Q_PROPERTY(QString truckText READ truckText NOTIFY changed)
  Q_PROPERTY(QString truckHint READ truckHint NOTIFY changed)
  Q_PROPERTY(bool carShown READ carShown NOTIFY changed)
  Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
  Q_PROPERTY(QString carText READ carText NOTIFY changed)
  Q_PROPERTY(QString carHint READ carHint NOTIFY changed)
  Q_PROPERTY(QString customerText READ customerText NOTIFY changed)
  Q_PROPERTY(QString customerHint READ customerHint NOTIFY changed)
  Q_PROPERTY(bool customerEnabled READ customerEnabled NOTIFY changed)
  Q_PROPERTY(QString customerPicture READ customerPicture NOTIFY changed)
  Q_PROPERTY(bool customerPictureTappable READ customerPictureTappable NOTIFY changed)
  Q_PROPERTY(QString gradeText READ gradeText NOTIFY changed)
  Q_PROPERTY(QString gradeColor READ gradeColor NOTIFY changed)
  Q_PROPERTY(bool memberMark READ memberMark NOTIFY changed)
  Q_PROPERTY(bool productShown READ productShown NOTIFY changed)
  Q_PROPERTY(QString productName READ productName NOTIFY changed)
  Q_PROPERTY(QString productHint READ productHint NOTIFY changed)
  Q_PROPERTY(QString productImage READ productImage NOTIFY changed)
  Q_PROPERTY(QString productAvatar READ productAvatar NOTIFY changed)
  Q_PROPERTY(bool imageIconEnabled READ imageIconEnabled NOTIFY changed)
  Q_PROPERTY(QVariant productCategoryId READ productCategoryId NOTIFY changed)
  Q_PROPERTY(QVariant productMaterialId READ productMaterialId NOTIFY changed)
  Q_PROPERTY(bool priceBoxShown READ priceBoxShown NOTIFY changed)
  Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
  Q_PROPERTY(QVariant deduction READ deductionValue NOTIFY changed)
  Q_PROPERTY(QString netWeightText READ netWeightText NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(bool footerShown READ footerShown NOTIFY changed)
  Q_PROPERTY(bool saveShown READ saveShown NOTIFY changed)
  Q_PROPERTY(bool editShown READ editShown NOTIFY changed)
  Q_PROPERTY(bool issueBarShown READ issueBarShown NOTIFY changed)
  Q_PROPERTY(bool paymentBusy READ paymentBusy NOTIFY changed)
  Q_PROPERTY(QStringList bookmarkLabels READ bookmarkLabels NOTIFY changed)
  Q_PROPERTY(QStringList deductionLabels READ deductionLabels NOTIFY changed)
  Q_PROPERTY(QVariantList deductionCounts READ deductionCounts NOTIFY changed)
  Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
  Q_PROPERTY(QString totalCountText READ totalCountText NOTIFY changed)
  Q_PROPERTY(QString totalAmountText READ totalAmountText NOTIFY changed)

 public:
  // The customer pad's limit in the landscape layout.
  static constexpr int kLandscapeCustomerLimit = 10;

  // The controller is kept by reference and must outlive this object. The QObject parent is a
  // separate argument, null by default, so passing a controller does not by itself settle who
  // deletes the screen.
  explicit WeighingDetailScreen(WeighingDetailController& controller, QObject* parent = nullptr);

  QString titleText() const;
  QString editText() const;
  QString issueText() const;  // Thai in every language
  bool sell() const;
  bool offline() const;
  bool hasBill() const;
  bool hasCurrentLine() const;
  bool buySellShown() const;
  // Visibility and text come from the same dateHeader() result, so the two cannot disagree. No
  // value gives false and an empty text; a value holding an empty string still gives true, because
  // has_value() tests presence, not length.
  bool dateHeaderShown() const { return dateHeader().has_value(); }
  QString dateHeaderText() const { return dateHeader().value_or(QString()); }
  bool inOutFlag() const;
  QString scaleText() const;
  QString scaleUnitText() const;
  bool weighingShown() const;
  QString weighInText() const;
  // The QVariant type leaves room for "no value", which a QString could not tell apart from an
  // empty text. An invalid QVariant reaches QML as undefined, so a binding has to cope with that
  // as well as with a string.
  QVariant weighOutText() const;
  QVariant weighInAt() const;
  QVariant weighOutAt() const;
  int appWeighType() const;
  QString unitText() const;
  bool photoOutShown() const;
  // Both photo boxes go through photoSource(), with false for weigh-in and true for weigh-out.
  // photoEntry() takes a flag of the same sense, so box and viewer must be given the same value to
  // show the same photo.
  QString photoInSource() const { return photoSource(false); }
  QString photoOutSource() const { return photoSource(true); }
  bool truckShown() const;
  QString truckText() const;
  QString truckHint() const;
  bool carShown() const;
  bool fieldsEnabled() const;
  QString carText() const;
  QString carHint() const;
  QString customerText() const;
  QString customerHint() const;
  bool customerEnabled() const;
  QString customerPicture() const;
  bool customerPictureTappable() const;
  QString gradeText() const;
  QString gradeColor() const;
  bool memberMark() const;
  bool productShown() const;
  QString productName() const;
  QString productHint() const;
  QString productImage() const;
  QString productAvatar() const;
  bool imageIconEnabled() const;
  // Typed as QVariant, as is the material id, so that an absent id can be passed on as an invalid
  // value instead of a number that might be taken for a real id.
  QVariant productCategoryId() const;
  QVariant productMaterialId() const;
  bool priceBoxShown() const;
  QString priceText() const;
  QVariantMap deduction() const;
  // Wraps the same map for the `deduction` property, which is declared as QVariant, while C++
  // callers can use deduction() and keep the typed map. A change to the map's keys reaches both.
  QVariant deductionValue() const { return deduction(); }
  QString netWeightText() const;
  QString amountText() const;
  bool footerShown() const;
  bool saveShown() const;
  bool editShown() const;
  bool issueBarShown() const;
  // Returns the stored flag as it is, so code that changes paymentBusy_ must emit changed()
  // afterwards or the layouts go on showing the old state.
  bool paymentBusy() const { return paymentBusy_; }
  QStringList bookmarkLabels() const;
  QStringList deductionLabels() const;
  QVariantList deductionCounts() const;
  int lineCount() const;
  // A QVariantList cannot report a change to a single row, so an update reaches QML as a whole new
  // list. Delegates should keep no state of their own that has to survive a changed().
  QVariantList lines() const;
  QString totalCountText() const;
  QString totalAmountText() const;

  // Not a property itself, since QML has no std::optional; dateHeaderShown and dateHeaderText
  // split it into a flag and a text.
  std::optional<QString> dateHeader() const;

  // Section taps: "car", "customer", "product", "scale".
  Q_INVOKABLE void tapSection(const QString& section);
  Q_INVOKABLE void tapFreeArea();
  Q_INVOKABLE void chooseLine(int number);
  Q_INVOKABLE void tapPrice();
  // What the full-screen viewer opens for a photo box: {imageUrl} online, {bytes} offline; empty: none.
  Q_INVOKABLE QVariantMap photoEntry(bool weighOut) const;
  Q_INVOKABLE QVariantMap customerPictureEntry() const;
  // The portrait material picker.
  Q_INVOKABLE void pickBookmark(int index);
  Q_INVOKABLE void openBookmarkSearch();
  Q_INVOKABLE void pickDeduction(int index);
  Q_INVOKABLE void openDeductionDetails();
  // The number pads; `customerPad` false: the vehicle pad.
  Q_INVOKABLE void padDigit(bool customerPad, int index);
  Q_INVOKABLE void padDelete(bool customerPad);
  Q_INVOKABLE void padAll(bool customerPad);
  Q_INVOKABLE void padSearch(bool customerPad);
  // The footer and the issue bar.
  Q_INVOKABLE void print();
  Q_INVOKABLE void edit();
  Q_INVOKABLE void save();
  Q_INVOKABLE void issue();
  Q_INVOKABLE void toggleBuySell();

  // The landscape material picker's host.
  QList<ProductCategory> productSearchCatalogue() const override;
  // The material arrives by const reference, so whatever is needed after the call has to be
  // copied.
  void onProductSearchSelected(const Product& material) override;

 signals:
  // One signal serves all the notifying properties, so an emit makes the bound getters run again,
  // which is a reason to keep them cheap. Emit it after the state is complete: directly connected
  // bindings read the getters before the emit returns.
  void changed();

 private:
  QString photoSource(bool weighOut) const;
  // Not const, unlike photoSource() and photoEntry(), so those readers cannot fill the byte arrays
  // themselves. The load has to run from non-const code before they can find offline bytes.
  void loadOfflinePhotos();
  // Takes the three texts side by side, in the fixed order Thai, English, Myanmar. All are plain
  // QStrings, so the compiler will not notice two that are swapped.
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;

  // Const getters can still call non-const controller methods through this reference, because
  // constness does not extend to what a reference refers to. Keeping getters free of side effects
  // is therefore up to the code, not the compiler.
  WeighingDetailController& c_;
  // Weigh-in bytes, with the weigh-out bytes next to them; one revision number covers both, so
  // they have to be replaced together.
  QByteArray offlineIn_;
  QByteArray offlineOut_;
  int offlinePhotosFor_ = -1;  // the image revision the stored bytes were read for
  bool paymentBusy_ = false;
};

}  // namespace vantora
