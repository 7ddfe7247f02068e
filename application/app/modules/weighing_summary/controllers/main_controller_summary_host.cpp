/*
 * Adapts the home controller to the SummaryHost interface by forwarding calls to it. The
 * controller is held by a QPointer and tested on every call, so once it is missing or destroyed
 * the getters fall back to empty, false or zero, and the countdown and weighing type calls do
 * nothing. Print status is the exception: it is then read from and written to a local field.
 */
#include "app/modules/weighing_summary/controllers/main_controller_summary_host.h"

#include "app/modules/main/controllers/main_controller.h"

namespace vantora {

MainControllerSummaryHost::MainControllerSummaryHost(MainController* main) : main_(main) {
  // Passes the home controller's signal straight on as printStateChanged; setPrintStatus emits
  // nothing itself while that controller exists.
  if (main_) connect(main_, &MainController::printerChanged, this, &SummaryHost::printStateChanged);
}

std::optional<qint64> MainControllerSummaryHost::branchId() const { return main_ ? main_->branchId() : std::nullopt; }

std::optional<Branch> MainControllerSummaryHost::branch() const { return main_ ? main_->branch() : std::nullopt; }

bool MainControllerSummaryHost::isOfflineModeEnabled() const { return main_ && main_->isOfflineModeEnabled(); }

bool MainControllerSummaryHost::isLandscapeImageEnabled() const { return main_ && main_->isLandscapeImageEnabled(); }

std::vector<PaymentMethod> MainControllerSummaryHost::allPaymentMethods() const {
  return main_ ? main_->allPaymentMethods() : std::vector<PaymentMethod>{};
}

std::optional<QString> MainControllerSummaryHost::billHeaderText(const QString& type, const QString& weighType) const {
  return main_ ? main_->getBillHeaderText(type, weighType) : std::nullopt;
}

std::optional<QString> MainControllerSummaryHost::billFooterText(const QString& type, const QString& weighType) const {
  return main_ ? main_->getBillFooterText(type, weighType) : std::nullopt;
}

// If the home controller goes away, the status switches to the local value and does not carry over
// the last shared one.
int MainControllerSummaryHost::printStatus() const { return main_ ? main_->printerStatus() : statusWithoutHome_; }

void MainControllerSummaryHost::setPrintStatus(int status) {
  if (main_) {
    main_->setPrinterStatus(status);
  } else if (status != statusWithoutHome_) {
    // Only a real change is stored and announced: setting 2 over 0 emits once, setting 2 again
    // emits nothing.
    statusWithoutHome_ = status;
    emit printStateChanged();
  }
}

int MainControllerSummaryHost::printCountdown() const { return main_ ? main_->printerCountdown() : 0; }

void MainControllerSummaryHost::startCountdown() {
  if (main_) main_->startCountdown();
}

void MainControllerSummaryHost::stopCountdown() {
  if (main_) main_->stopCountdown();
}

void MainControllerSummaryHost::setWeighingType(ReportWeighType type) {
  if (main_) main_->setWeighingType(type);
}

}  // namespace vantora

namespace vantora {

bool MainControllerSummaryHost::isPaymentFeatureEnabled() const { return main_ && main_->isPaymentFeatureEnabled(); }

QList<ProductCategory> MainControllerSummaryHost::productCategories() const {
  return main_ ? main_->productCategories() : QList<ProductCategory>{};
}

std::optional<QString> MainControllerSummaryHost::defaultStaffName() const {
  // Empty both without a home controller and without a device user.
  if (!main_) return std::nullopt;
  const auto user = main_->kivraDeviceUserInfo();
  return user ? user->deviceUser() : std::nullopt;
}

}  // namespace vantora
