#pragma once
// The home controller as the bill summary sees it; without one (no shop loaded) nothing is shared and the
// print status is kept here.
#include "app/modules/weighing_summary/controllers/summary_services.h"

#include <QPointer>

namespace vantora {

class MainController;

class MainControllerSummaryHost final : public SummaryHost {
 public:
  explicit MainControllerSummaryHost(MainController* main);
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

 private:
  QPointer<MainController> main_;
  int statusWithoutHome_ = 0;
};

}  // namespace vantora
