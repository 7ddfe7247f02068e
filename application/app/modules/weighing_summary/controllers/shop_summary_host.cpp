/*
 * Presents a shop session to the bill summary through the SummaryHost interface. Reads and
 * commands are passed to the session at the moment of the call and nothing is cached here, so an
 * answer changes as soon as the session's does. In the other direction there is one connection,
 * which turns the session's printer change into the summary's print signal.
 */
#include "app/modules/weighing_summary/controllers/shop_summary_host.h"

#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ShopSummaryHost::ShopSummaryHost(IShopSession& session) : session_(session) {
  // Signal to signal: the printer change is re-emitted as printStateChanged. Qt drops the link
  // when this host is destroyed, but the session is held by reference and has to outlive the host.
  connect(&session_.changes(), &ShopChanges::printerChanged, this, &SummaryHost::printStateChanged);
}

std::optional<qint64> ShopSummaryHost::branchId() const { return session_.currentBranchId(); }

std::optional<Branch> ShopSummaryHost::branch() const { return session_.currentBranch(); }

bool ShopSummaryHost::isOfflineModeEnabled() const { return session_.isOfflineModeEnabled(); }

bool ShopSummaryHost::isLandscapeImageEnabled() const { return session_.isLandscapeImageEnabled(); }

std::vector<PaymentMethod> ShopSummaryHost::allPaymentMethods() const { return session_.allPaymentMethods(); }

std::optional<QString> ShopSummaryHost::billHeaderText(const QString& type, const QString& weighType) const {
  return session_.billHeaderText(type, weighType);
}

std::optional<QString> ShopSummaryHost::billFooterText(const QString& type, const QString& weighType) const {
  return session_.billFooterText(type, weighType);
}

int ShopSummaryHost::printStatus() const { return session_.printerStatus(); }

void ShopSummaryHost::setPrintStatus(int status) { session_.setPrinterStatus(status); }

int ShopSummaryHost::printCountdown() const { return session_.printerCountdown(); }

void ShopSummaryHost::startCountdown() { session_.startCountdown(); }

void ShopSummaryHost::stopCountdown() { session_.stopCountdown(); }

void ShopSummaryHost::setWeighingType(ReportWeighType type) { session_.setWeighingType(type); }

bool ShopSummaryHost::isPaymentFeatureEnabled() const { return session_.rights().paymentFeatureEnabled; }

QList<ProductCategory> ShopSummaryHost::productCategories() const { return session_.productCategories(); }

std::optional<QString> ShopSummaryHost::defaultStaffName() const {
  // None has two causes here: no device user is loaded, or the loaded user carries no name.
  const auto user = session_.deviceUser();
  return user ? user->deviceUser() : std::nullopt;
}

int ShopSummaryHost::storedOneTimeType() const { return session_.storedOneTimeType(); }

}  // namespace vantora
