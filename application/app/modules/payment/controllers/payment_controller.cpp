/*
 * Joins the methods a shop can select with its active statuses and the switches kept in the
 * payment store, and turns them into cards. Cards are built once without switches, then again
 * after load() has refreshed the session, waited for the store and filled the status map. A tap
 * changes the map and the cards first and is written to the store afterwards. Method, status and
 * switch are matched by payment type id alone.
 */
#include "app/modules/payment/controllers/payment_controller.h"

#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/payment_repository.h"

#include <algorithm>

namespace vantora {

namespace {

// A field of another type than the record promises reads as absent: one odd record must not empty the
// screen.
template <typename F>
auto paymentFieldOrNone(F&& read) -> decltype(read()) {
  // Only JsonTypeError is turned into an empty value; other exceptions pass through. The reader
  // must itself return an optional, since its return type is used for both paths.
  try {
    return read();
  } catch (const JsonTypeError&) {
    return std::nullopt;
  }
}

std::optional<qint64> paymentIdOf(const PaymentMethod& method) {
  return paymentFieldOrNone([&]() -> std::optional<qint64> { return method.id(); });
}

std::optional<qint64> statusTypeIdOf(const PaymentMethodStatus& status) {
  return paymentFieldOrNone([&]() -> std::optional<qint64> { return status.paymentTypeId(); });
}

}  // namespace

PaymentController::PaymentController(IShopSession& main, QObject* parent) : Controller(parent), main_(main) {}

PaymentController::~PaymentController() = default;

bool PaymentController::isLandscapeImageEnabled() const { return main_.isLandscapeImageEnabled(); }

std::vector<PaymentMethod> PaymentController::paymentMethods() const { return main_.selectablePaymentMethods(); }

// The whole name must match apart from case: "KESTREL Pay" does, a name with an extra word does
// not. A missing or mistyped name is no wallet.
bool PaymentController::isVoucherWallet(const PaymentMethod& method) {
  const auto name = paymentFieldOrNone([&] { return method.nameEn(); });
  return name && name->toLower() == QLatin1String(kVoucherWalletName);
}

void PaymentController::onReady() {
  // The status map is still empty here, so the methods the session already holds show at once,
  // without switches.
  rebuildCards();
  launch(load());
}

void PaymentController::onClose() { statusMap_.clear(); }

std::shared_ptr<PaymentRepository> PaymentController::repository() const {
  if (auto current = PaymentRepository::getCurrentRepository()) return current;
  const auto id = main_.accountId();
  return PaymentRepository::instance(id ? QString::number(*id) : QString());
}

// The order matters: the statuses are read after the fetch, and the switches after the store is
// ready. The loading flag falls last, when the cards are complete.
ControllerTask<> PaymentController::load() {
  auto fetching = main_.fetchPayment();
  co_await fetching;

  auto repo = repository();
  repo_ = repo;
  auto ready = repo->waitUntilReady();
  co_await ready;
  // Recording the current store need not hold the screen back.
  launch(repo->setAsCurrentRepository());

  StatusMap map;
  for (const PaymentMethodStatus& status : main_.kivraUserPaymentMethods()) {
    if (!status.isActive()) continue;
    // A status without a readable type id could never be matched to a method, so it gets no entry.
    const auto typeId = statusTypeIdOf(status);
    if (!typeId) continue;
    map.emplace_back(status, repo->isPaymentMethodEnabled(*typeId));
  }
  setStatusMap(std::move(map));
  if (assign(loading_, false)) emit loadingChanged();
}

void PaymentController::togglePaymentMethodEnablingStatus(const PaymentMethod& method) {
  const auto id = paymentIdOf(method);
  if (!id) return;
  toggle(*id);
}

void PaymentController::toggle(qint64 paymentTypeId) {
  if (isClosed()) return;
  // A status whose id cannot be read compares unequal to every number. With duplicate ids the
  // first entry is switched, the same one rebuildCards() shows.
  auto it = std::find_if(statusMap_.begin(), statusMap_.end(),
                         [&](const auto& entry) { return statusTypeIdOf(entry.first) == paymentTypeId; });
  if (it == statusMap_.end()) return;
  const bool enabled = !it->second;
  it->second = enabled;
  emit statusMapChanged();
  rebuildCards();
  // The store this screen loaded from: its writes run in the order of the taps.
  auto repo = repo_ ? repo_ : repository();
  launch(repo->setPaymentMethodEnabled(paymentTypeId, enabled));
}

void PaymentController::setStatusMap(StatusMap map) {
  statusMap_ = std::move(map);
  emit statusMapChanged();
  rebuildCards();
}

void PaymentController::rebuildCards() {
  std::vector<PaymentMethodCard> cards;
  for (const PaymentMethod& method : paymentMethods()) {
    const auto id = paymentIdOf(method);
    if (!id) continue;
    PaymentMethodCard card;
    card.methodId = *id;
    const bool wallet = isVoucherWallet(method);
    card.name = wallet ? QString::fromLatin1(kVoucherWalletLabel)
                       : paymentFieldOrNone([&] { return method.nameTh(); }).value_or(QString());
    const auto logo = paymentFieldOrNone([&] { return method.logo(); });
    if (logo && logo->startsWith(QLatin1String("https:"))) {
      card.networkLogo = *logo;
    } else {
      card.assetIcon = QString::fromLatin1(wallet ? kVoucherWalletIcon : kPaymentIcon);
    }
    // A method with id 7 gets a switch only if the map has an entry for 7, and that entry's flag
    // sets its position. An inactive status has no entry, so its card has no switch.
    auto entry = std::find_if(statusMap_.begin(), statusMap_.end(),
                              [&](const auto& e) { return statusTypeIdOf(e.first) == *id; });
    card.hasSwitch = entry != statusMap_.end();
    card.switchedOn = card.hasSwitch && entry->second;
    cards.push_back(std::move(card));
  }
  cards_.setValues(std::move(cards));
}

}  // namespace vantora
