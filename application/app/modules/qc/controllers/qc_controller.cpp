/*
 * Fills the list of bills waiting for their quality check and opens the one that is tapped. onInit
 * and each later fetchAll run load, which asks the service for the current branch's groups,
 * flattens them into one row per bill and puts the rows into the model that QML reads.
 * emptyVisible depends on both isLoading_ and the rows, so changed is emitted before the request
 * and again after the rows are in place.
 */
#include "app/modules/qc/controllers/qc_controller.h"

#include "app/core/async.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_format.h"

#include <QDateTime>
#include <QPointer>

namespace vantora {

namespace {

const QString kImages = QStringLiteral("qrc:/Vantora/assets/images/");

// Any type other than the two in/out ones and MANUAL falls back to the plain weighing icon.
QString iconFor(const QString& weightType) {
  if (weightType == QStringLiteral("IN_OUT") || weightType == QStringLiteral("IN_OUT_ONLY"))
    return kImages + QStringLiteral("weigh_inout_icon.svg");
  if (weightType == QStringLiteral("MANUAL")) return kImages + QStringLiteral("home_manual_icon.svg");
  return kImages + QStringLiteral("weighing_icon.svg");
}

}  // namespace

QcController::QcController(std::shared_ptr<IQcService> service, IShopSession& main, INavigator& navigator, QObject* parent)
    : Controller(parent), service_(std::move(service)), main_(main), navigator_(navigator) {}

bool QcController::landscape() const { return main_.isLandscapeImageEnabled(); }

void QcController::onInit() { fetchAll(); }

void QcController::onReady() {
  QPointer<QcController> self(this);
  vantora::launch(main_.checkLastSyncStateWhenOpenningWeighingPage([self] { return self && !self->isClosed(); }, -1),
                  "QcController");
}

void QcController::fetchAll() { launch(load()); }

ControllerTask<> QcController::load() {
  isLoading_ = true;
  emit changed();
  // Without a current branch the request still goes out, with -1 as the branch.
  const qint64 branchId = main_.currentBranchId().value_or(-1);
  auto asking = service_->getAllQcTransaction(branchId);
  QList<QcGroup> groups = co_await std::move(asking);
  try {
    // The rows are built before the groups are moved away. If a bill cannot be read, both are
    // cleared, so groups_ and rows_ always describe the same answer.
    rows_.setValues(_mapToPendingItems(groups));
    groups_ = std::move(groups);
  } catch (const std::exception& error) {
    logger().w(QStringLiteral("QC list: the pending bills do not read: ") + QString::fromUtf8(error.what()));
    groups_.clear();
    rows_.setValues({});
  }
  isLoading_ = false;
  emit changed();
}

std::vector<QcPendingItem> QcController::_mapToPendingItems(const QList<QcGroup>& groups) {
  std::vector<QcPendingItem> rows;
  for (const QcGroup& group : groups) {
    for (const QcWeighingResponse& bill : group.bills()) {
      QcPendingItem row;
      row.code = bill.code();
      row.weightType = bill.weightType();
      row.typeIcon = iconFor(row.weightType);
      // A bill without a creation time leaves both texts as the row was built.
      if (const auto created = bill.createdAt()) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(*created);
        row.timeText = at.toString(QStringLiteral("HH:mm"));
        row.dateText = formatBuddhistDate(at.date(), u"d MMMM yyyy", QStringLiteral("th"));
      }
      row.customerName = bill.customer().name().value_or(QStringLiteral("-"));
      row.carNumber = bill.carNumber();
      row.carVisible = row.weightType.contains(QStringLiteral("IN_OUT"));
      for (const QcWeighingItem& line : bill.items()) {
        row.materialNames << line.materialName();
        row.materialImages << line.materialImage();
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void QcController::openRow(int row) {
  // A reload may have shortened the list since the tap, so an index outside the present rows is
  // ignored.
  if (row < 0 || row >= static_cast<int>(rows_.values().size())) return;
  navigator_.push(routes::kQcDetail, QVariantMap{{QStringLiteral("code"), rows_.at(row).code}});
}

}  // namespace vantora
