#pragma once
// The manual bill screen's weighing controller in the landscape layout: a weighing controller in every
// respect whose customer, buy/sell mode and truck changes are copied at once into the manual bill's own
// controller, and whose checked packs set the typed weight to their total volume.
#include "app/core/value_list_model.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/models/pack_page_row.h"

#include <QList>
#include <QStringList>

#include <vector>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class WeighingManualProductSearchLandscapeController : public WeighingController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the manual bill route's binding")

 public:
  explicit WeighingManualProductSearchLandscapeController(WeighingControllerServices services, QObject* parent = nullptr);

  void setCustomer(const Customer& customer) override;
  void clearSelectedCustomer() override;
  void unsetCustomer() override;
  void toggleBuyingAndSellingMode(const Report& bill) override;
  void setCameras() override;
  void connectCamera() override;
  QCoro::Task<> onSelectedBillItem(ReportVault held) override;
  void onCheckboxChangePack(int position, bool checked) override;
  QCoro::Task<> getInventoryPackByID(qint64 productId, std::optional<QList<qint64>> preSelectedIds = std::nullopt) override;

  // The landscape bill has an item to edit: a list, at least one item, an index of at least 1.
  Q_INVOKABLE void ensureCurrentWeighingItem();
  void _syncSellingStateFromManualController();
  void _syncSellingStateFromReportType(const std::optional<QString>& type);
  void _syncSellingStateToManualController();
  void _syncCustomerToManualController(const Customer& customer);
  // The truck hot menu's choice (none: no truck): stored here, then the mode and truck are copied.
  void syncTruckSelectionToManualController(const std::optional<TruckResultModel>& truck);
  void updateCheckedStatus();
  Q_INVOKABLE void clearPackSelectionState();
  QCoro::Task<> restorePackSelectionForCurrentItem();

  const QList<qint64>& checkedPackIds() const { return checkedPackIds_; }

  // ---- the landscape screen (controllers/manual_landscape_screen.cpp): what its sections and its footer
  // show, and what their taps do.
  // The footer: A while an earlier item is edited, B a new item after saved ones, C the single save.
  enum ManualFooterLayout { ManualFooterA = 0, ManualFooterB = 1, ManualFooterC = 2 };
  Q_ENUM(ManualFooterLayout)
  enum class ManualSection { Weight, Camera, Product, Truck, Customer, Deduction };
  Q_ENUM(ManualSection)
  // The views' handle on the weighing side as the weighing controller it is.
  Q_PROPERTY(vantora::WeighingController* weighing READ weighing CONSTANT)
  Q_PROPERTY(int manualFooterLayout READ manualFooterLayout NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualSaveEnabled READ isManualSaveEnabled NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualSaveLabel READ manualSaveLabel NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualGenerateBillLabel READ generateBillLabel NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualPackSwitchShown READ isManualPackSwitchShown NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualBuySellSwitchShown READ isManualBuySellSwitchShown NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualWeightBoxText READ manualWeightBoxText NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualWeightMarkOn READ isManualWeightMarkOn NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualWeightTappable READ isManualWeightTappable NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualCameraSectionShown READ isManualCameraSectionShown NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualProductSectionEnabled READ isManualProductSectionEnabled NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualProductImage READ manualProductImage NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualPriceText READ manualPriceText NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualPriceEdited READ isManualPriceEdited NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualCustomerAvatar READ manualCustomerAvatar NOTIFY manualScreenChanged)
  Q_PROPERTY(bool isManualCustomerMember READ isManualCustomerMember NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualQuantityText READ manualQuantityText NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualUnitFullName READ manualUnitFullName NOTIFY manualScreenChanged)
  // The weight menu's pack list: the rows on show, each as text, and whether a tap changes them.
  Q_PROPERTY(vantora::ValueListModelBase* manualPackRows READ manualPackRowsModel CONSTANT)
  Q_PROPERTY(bool isManualPackRowTappable READ isManualPackRowTappable NOTIFY manualScreenChanged)
  // The deduction menu's icon of each of the shop's deductions, in the menu's order.
  Q_PROPERTY(QStringList manualDeductionIcons READ manualDeductionIcons NOTIFY manualScreenChanged)
  // The pictures a tap opens in the viewer: empty while the tap opens nothing.
  Q_PROPERTY(QString manualProductPreviewUrl READ manualProductPreviewUrl NOTIFY manualScreenChanged)
  Q_PROPERTY(QString manualCustomerPreviewUrl READ manualCustomerPreviewUrl NOTIFY manualScreenChanged)

 public:
  WeighingController* weighing() { return this; }
  int manualFooterLayout() const;
  // The footer's reading of `validateManual`, taken again at every change it depends on.
  bool isManualSaveEnabled() const { return manualSaveEnabled_; }
  QString manualSaveLabel() const;
  bool isManualPackSwitchShown() const;
  bool isManualBuySellSwitchShown() const;
  // The saved item's weigh-in, else the typed weight: whole numbers without decimals, others with two.
  QString manualWeightBoxText() const;
  bool isManualWeightMarkOn() const { return userInputWeight() != 0.0; }
  bool isManualWeightTappable() const { return !isCurrentlyOneTimedEditingMode(); }
  bool isManualCameraSectionShown() const { return storedOneTimeType() != 3; }
  bool isManualProductSectionEnabled() const { return isCurrentItemTheLast() || isCurrentlyOneTimedEditingMode(); }
  QString manualProductImage() const;
  QString manualPriceText();
  bool isManualPriceEdited() const;
  QString manualCustomerAvatar() const;
  bool isManualCustomerMember() const;
  // The weight menu's line: weight x price = amount.
  QString manualQuantityText();
  QString manualUnitFullName() const;
  // Two decimals, then a trailing ".00" or "0" dropped, no thousands separators: 12, 12.5, 12.25.
  static QString _formatAmountNumber(double value);
  // A material of the hot menu for the current item: the weight menu follows it.
  void selectManualMaterial(const Product& material);

  // ---- the hot menus (controllers/manual_landscape_menus.cpp)
  ValueListModelBase* manualPackRowsModel() { return &manualPackRows_; }
  const ValueListModel<PackPageRow>& manualPackRows() const { return manualPackRows_; }
  // The position in the pack list of each row on show: a PENDING pack shows only while editing.
  const std::vector<int>& manualPackRowPositions() const { return manualPackPositions_; }
  bool isManualPackRowTappable() const { return !isCurrentlyOneTimedEditingMode(); }
  Q_INVOKABLE void tapManualPackRow(int row);
  // The pack list's unit: the full name of the current item's material unit ("-": the generic unit).
  QString manualPackUnitName() const;
  // "PERCENT" the percent sign, "VOLUME" the scale, any other type the generic item icon.
  static QString manualDeductionIcon(const std::optional<QString>& type);
  QStringList manualDeductionIcons() const;
  QString manualProductPreviewUrl() const;
  QString manualCustomerPreviewUrl() const;
  // The item switcher's row (0-based): that item current, its packs checked again, its price rule.
  Q_INVOKABLE void chooseManualItemRow(int row);

  Q_INVOKABLE void tapManualSection(vantora::WeighingManualProductSearchLandscapeController::ManualSection section);
  Q_INVOKABLE void tapManualPriceBox();
  Q_INVOKABLE void pressManualSave();
  Q_INVOKABLE void pressManualPreviousItem();
  Q_INVOKABLE void pressManualBack();
  Q_INVOKABLE void pressManualDelete();
  Q_INVOKABLE void pressManualGenerateBill();
  Q_INVOKABLE void pressManualPackSwitch();
  // The footer's actions, awaited by the presses above.
  QCoro::Task<> manualSave();
  void manualPreviousItem();
  QCoro::Task<> manualBack();
  QCoro::Task<> manualDeleteItem();
  QCoro::Task<> manualGenerateBill();

 signals:
  void manualScreenChanged();

 protected:
  void onInit() override;
  // The manual bill controller makes the page's last-sync check; a second one would ask twice.
  void onReady() override {}
  void _clearCustomerForNewManualBill() override;

 private:
  void _writePackWeight();
  void _rebuildManualPackRows();
  void _connectManualScreen();
  void _refreshManualSave();
  bool manualSaveEnabled_ = false;
  // The ids of the packs to show as checked.
  QList<qint64> checkedPackIds_;
  ValueListModel<PackPageRow> manualPackRows_;
  // The switcher checked an earlier item's packs: the new line takes its own back when the edit ends.
  bool packsRestoredWhileEditing_ = false;
  std::vector<int> manualPackPositions_;
};

}  // namespace vantora
