#pragma once
// The signed-in shop as the bill summary sees it; without a loaded shop nothing is shared and the session
// keeps the print status itself.
#include "app/modules/weighing_summary/controllers/summary_services.h"

namespace vantora {

class IShopSession;

class ShopSummaryHost final : public SummaryHost {
 public:
  explicit ShopSummaryHost(IShopSession& session);
  std::optional<qint64> branchId() const override;
  std::optional<Branch> branch() const override;
  bool isOfflineModeEnabled() const override;
  bool isLandscapeImageEnabled() const override;
  std::vector<PaymentMethod> allPaymentMethods() const override;
  std::optional<QString> billHeaderText(const QString& type, const QString& weighType) const override;
  std::optional<QString> billFooterText(const QString& type, const QString& weighType) const override;
  int printStatus() const override;
  void setPrintStatus(int status) override;
  int printCountdown() const override;
  void startCountdown() override;
  void stopCountdown() override;
  void setWeighingType(ReportWeighType type) override;
  bool isPaymentFeatureEnabled() const override;
  QList<ProductCategory> productCategories() const override;
  std::optional<QString> defaultStaffName() const override;
  int storedOneTimeType() const override;

 private:
  IShopSession& session_;
};

}  // namespace vantora
