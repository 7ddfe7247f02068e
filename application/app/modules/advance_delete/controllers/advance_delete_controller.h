#pragma once
// The deletion of bill lines by day ("/advance-delete"): the day's finalised bills that have lines, each
// opened to its lines, and a line deleted on the server after a confirmation (a warning for a paid bill).
// After every deletion, refused or not, the day is read again and the bill's lines are taken afresh, so
// the screen shows what the server holds; a refusal is told.
#include <QDate>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/advance_delete/models/advance_delete_rows.h"
#include "app/modules/advance_delete/models/transaction_list_response_model.h"

namespace vantora {

class IAdvanceDeleteService;
class IDialogs;
class IShopContext;
class IWeighingService;

class AdvanceDeleteController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString dayBandText READ dayBandText NOTIFY changed)
  Q_PROPERTY(vantora::ValueListModelBase* bills READ billRows CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  // Bumped whenever a bill opens or closes or a copy of its lines changes.
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  struct Services {
    IAdvanceDeleteService& service;
    IShopContext& shop;
    IWeighingService& weighing;
    IDialogs& dialogs;
  };
  explicit AdvanceDeleteController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool landscape() const;
  QString dateText() const { return dateText_; }
  QString dayBandText() const;
  ValueListModelBase* billRows() { return &billRows_; }
  const std::vector<advance_delete::WeighingResponse>& bills() const { return bills_; }
  bool empty() const { return billRows_.values().empty(); }
  int revision() const { return revision_; }
  std::optional<QDate> selectedDate() const { return selectedDate_; }

  // "14 ธันวาคม 2569".
  static QString formatThaiDate(const QDate& date);

  ControllerTask<> fetchAllTransaction();
  Q_INVOKABLE void onSelectedDate();
  ControllerTask<> pickDay();
  Q_INVOKABLE bool isExpanded(const QString& code) const { return expanded_.value(code, false); }
  Q_INVOKABLE void toggle(const QString& code);
  // The copy of the bill's lines the screen shows and edits, taken from the last fetch when it has none.
  Q_INVOKABLE QVariantList items(const QString& code);
  void ensureDetails(const QString& code);
  const std::vector<advance_delete::WeighingItemResponse>* details(const QString& code) const;
  void deleteDetail(const QString& code, int index);
  // The confirmation, then the deletion of the line at `index` of the bill's copy.
  Q_INVOKABLE void confirmDelete(const QString& code, int index);
  ControllerTask<> confirmDeleteDialog(QString code, int index);
  ControllerTask<> deleteItem(QString code, qint64 lineId);

 signals:
  void changed();

 protected:
  void onInit() override;

 private:
  void setLoading(bool loading);
  void showBills();
  void bump();
  QDate today() const;

  Services s_;
  bool isLoading_ = false;
  std::optional<QDate> selectedDate_;
  QString dateText_;
  QHash<QString, bool> expanded_;
  QHash<QString, std::vector<advance_delete::WeighingItemResponse>> details_;
  std::optional<advance_delete::TransactionListResponseModel> transactionList_;
  std::vector<advance_delete::WeighingResponse> bills_;
  ValueListModel<AdvanceDeleteBill> billRows_;
  int revision_ = 0;
};

}  // namespace vantora
