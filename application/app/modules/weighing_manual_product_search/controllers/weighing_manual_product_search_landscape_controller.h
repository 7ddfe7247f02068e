#pragma once
// The manual bill screen's weighing controller in the landscape layout: a weighing controller in every
// respect whose customer, buy/sell mode and truck changes are copied at once into the manual bill's own
// controller, and whose checked packs set the typed weight to their total volume.
#include "app/modules/weighing/controllers/weighing_controller.h"

#include <QList>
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

 protected:
  void onInit() override;
  // The manual bill controller makes the page's last-sync check; a second one would ask twice.
  void onReady() override {}
  void _clearCustomerForNewManualBill() override;

 private:
  void _writePackWeight();
  // The ids of the packs to show as checked.
  QList<qint64> checkedPackIds_;
};

}  // namespace vantora
