#pragma once
// The price per unit of the weighing screen's items: the material's price list, buy or sell, the branch's
// rule with the customer's grade or the weight, and the manager's overrides, kept per material in the
// local store and written back out of force when the screen closes. Every screen that prices items
// composes it.
#include "app/modules/weighing/repositories/price_per_unit_modification_repository.h"

#include <QCoro/QCoroFwd>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class IManagerPinCheck;
class TextFieldModel;
class Weighing;
struct Product;

class UnitPrices : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/text_field_model.h")
  Q_PROPERTY(bool isManagerPriceChange READ isManagerPriceChange NOTIFY isManagerPriceChangeChanged BINDABLE bindableIsManagerPriceChange)
  Q_PROPERTY(bool isEditPrice READ isEditPrice NOTIFY isEditPriceChanged BINDABLE bindableIsEditPrice)
  Q_PROPERTY(bool currentItemUsesModifiedPrice READ currentItemUsesModifiedPrice NOTIFY currentItemUsesModifiedPriceChanged BINDABLE bindableCurrentItemUsesModifiedPrice)
  Q_PROPERTY(bool keepModifiedPriceForWeighingOut READ keepModifiedPriceForWeighingOut NOTIFY keepModifiedPriceForWeighingOutChanged BINDABLE bindableKeepModifiedPriceForWeighingOut)
  Q_PROPERTY(bool isPinCheckInProgress READ isPinCheckInProgress NOTIFY isPinCheckInProgressChanged BINDABLE bindableIsPinCheckInProgress)
  Q_PROPERTY(bool isCustomPriceShown READ isCustomPriceShown NOTIFY isCustomPriceShownChanged BINDABLE bindableIsCustomPriceShown)
  Q_PROPERTY(vantora::TextFieldModel* productPriceController READ productPriceController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* pinController READ pinController CONSTANT)

 public:
  using Items = QList<std::shared_ptr<Weighing>>;

  struct Dependencies {
    std::function<std::shared_ptr<Weighing>()> currentItem;  // the item on screen, or none
    std::function<Items()> billItems;                        // every item of the bill, in order
    std::function<double()> currentItemWeight;               // the weight the current item is priced by
    std::function<bool()> isSellingMode;
    std::function<bool()> isWeighOut;  // the screen weighs out a bill weighed in before
    std::function<bool()> isInOut;     // the screen weighs in and out
    std::function<std::optional<QString>()> branchPricingType;
    std::function<std::optional<QString>()> customerGrade;
    std::function<bool()> isOffline;                         // offline: no manager price
    std::function<std::optional<bool>()> landscapeImages;    // the PIN dialog's layout hint
    std::function<void()> markEdited;                        // a price of a saved item changed
    std::function<void()> itemsChanged;                      // the bill's items were repriced
    std::function<void()> pinCheckEnded;                     // the PIN dialog is gone (the screen stops loading)
    std::shared_ptr<PricePerUnitModificationRepository> store;  // none: the default container's
    IDialogs* dialogs = nullptr;                             // none: no dialog opens
    IManagerPinCheck* pinCheck = nullptr;                    // none: no manager price
  };

  explicit UnitPrices(Dependencies dependencies, QObject* parent = nullptr);
  ~UnitPrices() override;

  static qint64 materialKey(const std::optional<Product>& material);
  const std::map<qint64, double>& modifiedPricePerUnits() const { return modifiedPricePerUnits_; }
  const std::map<qint64, bool>& useModifiedPricePerUnits() const { return useModifiedPricePerUnits_; }

  // The price of `material`; `overrideFlag` decides whether a manager price counts, else its stored flag.
  double _getPricePerUnit(const std::optional<Product>& material, bool sellMode, std::optional<bool> overrideFlag,
                          double weight);
  double getCurrentPricePerUnit();
  double getPricePerUnitFor(const Weighing& item);
  // A low-price branch prices the item on screen by its weight: again on every change of it.
  void refreshCurrentPricePerUnit();
  bool getUseModifiedPricePerUnitForMaterials(const std::optional<Product>& material, std::optional<bool> flag);
  bool isUsingModifiedPricePerUnitForMaterial(const std::optional<Product>& material);
  void setUseModifiedPricePerUnitForMaterials(Product& material, bool value);
  void setPricePerUnitForMaterial(const Product& material, double price);
  // A held bill taken up again: its hand-edited price of the material, not counted as a change.
  void setHeldPricePerUnit(qint64 materialId, double price);
  bool _isLowPriceBranch() const;
  std::optional<double> overriddenPricePerUnit() const;
  std::optional<bool> overriddenUseModifiedPricePerUnit() const;
  // A material was chosen: a weigh-out's item takes the overrides from now on.
  Q_INVOKABLE void turnOfPricePerUnitForOutWeighingModificationState();
  // The item on screen takes the manager price another item of the material has, else its list price.
  void checkEditPriceExist(qint64 materialId);
  void updatePrice();
  // All items of one material get one unit price: the first manager price above 0, else the first item's.
  static void unifyPrices(const Items& items);

  // The manager-PIN step (the server checks the PIN), then the change-price step.
  QCoro::Task<void> showAskManagerPinDialog();
  // A tap on the material's price box, in either layout: offline nothing; a manager price in use is
  // offered for cancelling; otherwise the manager PIN, then the new price.
  Q_INVOKABLE void tapPriceBox();
  QCoro::Task<void> cancelManagerPrice();
  // Saving the change-price dialog: false when the text is no price (the dialog stays open).
  bool savePriceOfChangePriceDialog(const QString& text);
  QCoro::Task<void> showChangeProductPriceDialog();
  void updateAllPrice(double price);
  void _prepareSavedPricePerUnitModification();
  QCoro::Task<bool> _savePricePerUnitModificationToRepository();
  void _cacheUseModifiedPricePerUnitForReversion();
  // The entries the close writes, in their order.
  QList<PricePerUnitModification> pricePerUnitModificationsToSave() const;

  bool isManagerPriceChange() const { return isManagerPriceChange_.value(); }
  void setIsManagerPriceChange(bool value) { isManagerPriceChange_ = value; }
  QBindable<bool> bindableIsManagerPriceChange() { return &isManagerPriceChange_; }
  bool isEditPrice() const { return isEditPrice_.value(); }
  void setIsEditPrice(bool value) { isEditPrice_ = value; }
  QBindable<bool> bindableIsEditPrice() { return &isEditPrice_; }
  bool currentItemUsesModifiedPrice() const { return currentItemUsesModifiedPrice_.value(); }
  void setCurrentItemUsesModifiedPrice(bool value) { currentItemUsesModifiedPrice_ = value; }
  QBindable<bool> bindableCurrentItemUsesModifiedPrice() { return &currentItemUsesModifiedPrice_; }
  bool keepModifiedPriceForWeighingOut() const { return keepModifiedPriceForWeighingOut_.value(); }
  void setKeepModifiedPriceForWeighingOut(bool value) { keepModifiedPriceForWeighingOut_ = value; }
  QBindable<bool> bindableKeepModifiedPriceForWeighingOut() { return &keepModifiedPriceForWeighingOut_; }
  bool isPinCheckInProgress() const { return isPinCheckInProgress_.value(); }
  void setIsPinCheckInProgress(bool value) { isPinCheckInProgress_ = value; }
  QBindable<bool> bindableIsPinCheckInProgress() { return &isPinCheckInProgress_; }
  // Read now: the price box shows the manager's price (an item with a material, and a manager price on it).
  // `isCustomPriceShown` is the same rule, bound for the views.
  bool hasCustomPrice() const;
  bool isCustomPriceShown() const { return isCustomPriceShown_.value(); }
  QBindable<bool> bindableIsCustomPriceShown() { return &isCustomPriceShown_; }
  // The item on screen moved or changed: what derives from it is read again.
  void itemMoved() { revision_ = revision_.value() + 1; }

  TextFieldModel* productPriceController() const { return productPriceController_; }
  TextFieldModel* pinController() const { return pinController_; }

 signals:
  void pricePerUnitModificationsChanged();
  // A step of the manager price ended: what the screen shows of it is read again.
  void managerPriceStepEnded();
  void isManagerPriceChangeChanged();
  void isEditPriceChanged();
  void currentItemUsesModifiedPriceChanged();
  void keepModifiedPriceForWeighingOutChanged();
  void isPinCheckInProgressChanged();
  void isCustomPriceShownChanged();

 private:
  std::shared_ptr<Weighing> currentItem() const;
  bool sellMode() const { return dependencies_.isSellingMode && dependencies_.isSellingMode(); }
  std::optional<QString> branchPricingType() const;

  Dependencies dependencies_;
  TextFieldModel* productPriceController_ = nullptr;
  TextFieldModel* pinController_ = nullptr;
  std::map<qint64, double> modifiedPricePerUnits_;
  std::vector<qint64> modifiedPricePerUnitsOrder_;
  std::map<qint64, bool> useModifiedPricePerUnits_;
  std::vector<qint64> useModifiedPricePerUnitsOrder_;
  QList<std::map<qint64, bool>> cachedUseModifiedPricePerUnits_;
  std::optional<QList<PricePerUnitModification>> savedPricePerUnitModifications_;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(UnitPrices, int, revision_, 0)
  Q_OBJECT_BINDABLE_PROPERTY(UnitPrices, bool, isManagerPriceChange_, &UnitPrices::isManagerPriceChangeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(UnitPrices, bool, isEditPrice_, &UnitPrices::isEditPriceChanged)
  Q_OBJECT_BINDABLE_PROPERTY(UnitPrices, bool, currentItemUsesModifiedPrice_, &UnitPrices::currentItemUsesModifiedPriceChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(UnitPrices, bool, keepModifiedPriceForWeighingOut_, true,
                                       &UnitPrices::keepModifiedPriceForWeighingOutChanged)
  Q_OBJECT_BINDABLE_PROPERTY(UnitPrices, bool, isPinCheckInProgress_, &UnitPrices::isPinCheckInProgressChanged)
  Q_OBJECT_BINDABLE_PROPERTY(UnitPrices, bool, isCustomPriceShown_, &UnitPrices::isCustomPriceShownChanged)
};

}  // namespace vantora
