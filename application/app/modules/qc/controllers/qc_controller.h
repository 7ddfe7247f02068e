#pragma once
// "/qc": the shop's bills with lines waiting for the quality check, newest data each time the screen opens
// or is pulled down. A card opens the bill's QC detail.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/qc/models/qc_pending_rows.h"
#include "app/modules/qc/models/qc_records.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace vantora {

class INavigator;
class IQcService;
class IShopSession;

class QcController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)

 public:
  QcController(std::shared_ptr<IQcService> service, IShopSession& main, INavigator& navigator, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool emptyVisible() const { return !isLoading_ && rows_.values().empty(); }
  bool landscape() const;
  ValueListModelBase* rows() { return &rows_; }
  const std::vector<QcPendingItem>& pendingItems() const { return rows_.values(); }
  const QList<QcGroup>& groups() const { return groups_; }

  Q_INVOKABLE void fetchAll();
  Q_INVOKABLE void openRow(int row);

  // One card per bill of the groups, in the order received.
  static std::vector<QcPendingItem> _mapToPendingItems(const QList<QcGroup>& groups);

 signals:
  void changed();

 protected:
  void onInit() override;
  void onReady() override;

 private:
  ControllerTask<> load();

  std::shared_ptr<IQcService> service_;
  IShopSession& main_;
  INavigator& navigator_;
  bool isLoading_ = false;
  QList<QcGroup> groups_;
  ValueListModel<QcPendingItem> rows_;
};

}  // namespace vantora
