#pragma once
// What one home screen loaded of the signed-in shop: the shop as the screens see it while that home is the
// current one (see ShopSession).
#include "app/core/json_type.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/user/models/branch.h"
#include "app/modules/user/models/branch_data_response.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/utils/connectivity.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

// What one home loaded: the shop as the screens see it while that home is the current one.
struct ShopState {
  std::optional<qint64> kivraUserId, vantoId;
  std::optional<QString> vantoName;
  std::optional<bool> isWasteBank;
  std::optional<qint64> branchId;
  std::optional<BranchDataResponse> branchData;
  std::optional<Branch> branch;
  QString branchPricingType;
  std::shared_ptr<const Json> deviceUserRecord;
  bool rightsRefused = false;

  QList<ProductCategory> productCategories;
  QList<DeductWeight> deductWeights;
  QList<Customer> customers;
  QList<Car> cars;
  std::vector<JsonRef> allPaymentMethodMaps, kivraUserPaymentMethodMaps;
  std::optional<BillTexts> billTexts;

  bool offlineModeEnabled = false;
  bool offlineWeighingAvailable = false;
  std::optional<ConnectivityKind> connectivity;

  bool landscape = false;
  bool productImageIconEnabled = true;

  ReportWeighType weighingType = ReportWeighType::ONE_TIME;
  int oneTimeType = 0;
  std::optional<QList<QString>> holdBillCodes;
  bool holdBillFetched = false;
  bool openingDisabled = false;
  int navigatorKeys = 0;
};

}  // namespace vantora
