// The checks before a bill is issued: items of one material that expect different unit prices, and the
// activities (sponsored campaigns) that the bill's materials can join.
#include "app/core/money.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"

#include <QDebug>

#include <exception>

namespace vantora {

double WeighingController::_expectedPrice(const Weighing& item, const std::optional<QString>& pricingType,
                                          const std::optional<QString>& grade, bool sellingMode) {
  // A price edited with the manager's approval, and an item without material, keep their own price.
  if (item.isEditPrice == true || !item.product) return item.price.value_or(0.0);
  const Product& product = *item.product;
  if (sellingMode) return product.sellPrice;
  const QString type = pricingType.value_or(QString()).toUpper();
  if (type == QLatin1String("LOW_PRICE")) {
    return item.netWeight() < product.minimumVolume ? product.lowPrice : product.normalPrice;
  }
  if (type == QLatin1String("CUSTOMER")) {
    const QString g = grade.value_or(QString()).toUpper();
    if (g == QLatin1String("VIP")) return product.highPrice;
    if (g == QLatin1String("RECURRING")) return product.normalPrice;
    return product.lowPrice;
  }
  return product.normalPrice;
}

QList<WeighingController::MismatchedPrice> WeighingController::findMismatchedPriceProducts(
    const QList<std::shared_ptr<Weighing>>& items, const std::optional<QString>& pricingType,
    const std::optional<QString>& grade, bool sellingMode) {
  // Groups in order of first appearance; items without a material are one group of their own.
  std::vector<std::optional<qint64>> order;
  std::map<std::optional<qint64>, std::vector<const Weighing*>> groups;
  for (const auto& item : items) {
    if (!item) continue;
    auto& group = groups[item->materialId];
    if (group.empty()) order.push_back(item->materialId);
    group.push_back(item.get());
  }
  QList<MismatchedPrice> found;
  for (const auto& key : order) {
    const auto& group = groups[key];
    if (group.size() < 2) continue;
    QList<double> prices;
    for (const Weighing* item : group) {
      const double price = _expectedPrice(*item, pricingType, grade, sellingMode);
      if (!prices.contains(price)) prices.append(price);  // exact: no tolerance
    }
    if (prices.size() < 2) continue;
    const auto& name = group.front()->materialName;
    found.append({name ? *name : QStringLiteral("ไม่ระบุชื่อ"), prices});
  }
  return found;
}

QString WeighingController::mismatchedPriceLine(const QList<double>& prices) {
  QStringList texts;
  for (double price : prices) texts << formatMoney(price);
  return QStringLiteral("พบ %1 ราคา: %2 บาท/กก.").arg(prices.size()).arg(texts.join(QStringLiteral(" และ ")));
}

QCoro::Task<> WeighingController::checkActivity() {
  activityMaterialIds_.clear();
  if (currentReport_.weighing) {
    for (const auto& item : *currentReport_.weighing) activityMaterialIds_.append(item->materialId.value_or(0));
  }
  auto loading = getActivity();
  co_await loading;
}

QCoro::Task<> WeighingController::getActivity() {
  const LifetimeGuard guard = lifetimeGuard();
  setIsProcessing(true);
  QList<ActivityResultModel> found;
  try {
    if (IWeighingService* service = weighingService()) {
      auto asking = service->getActivity(activityMaterialIds_);
      Result<QList<ActivityResultModel>> answer = co_await asking;
      if (answer) found = std::move(answer).value();
    }
  } catch (const std::exception& e) {
    // Never stops the issue-bill action: no activities.
    qDebug().noquote() << "activity lookup failed:" << e.what();
    found.clear();
  }
  if (!guard.alive()) co_return;
  activities_ = found;  // read by the save steps only, not by the views
  setIsProcessing(false);
}

}  // namespace vantora
