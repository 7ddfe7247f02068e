/*
 * Shows the deduction rules and opens the form for a new or an existing one. Opening the screen
 * and returning from the form both go through reload(), which holds the loading state around
 * fetchData(). That takes the rules from the shop session when offline and from the service
 * otherwise, and rows() turns them into card texts on each read.
 */
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_controller.h"

#include "l10n/app_localizations.h"
#include "l10n/current_language.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"

#include <QVariantMap>

namespace vantora {

DeductWeightAddController::DeductWeightAddController(Services services, QObject* parent)
    : Controller(parent), services_(services) {}

bool DeductWeightAddController::offline() const { return services_.shop.isOfflineModeEnabled(); }
bool DeductWeightAddController::landscape() const { return services_.shop.isLandscapeImageEnabled(); }

void DeductWeightAddController::onInit() { launch(reload()); }

void DeductWeightAddController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

ControllerTask<> DeductWeightAddController::fetchData() {
  // Offline nothing is requested. Rules without an id and those with id 0 are left out, so of the
  // ids 0, 3 and none only 3 is kept.
  if (offline()) {
    QList<DeductWeight> kept;
    for (const DeductWeight& rule : services_.shop.weighingDeductions())
      if (rule.id.value_or(0) != 0) kept.append(rule);
    deductWeightList_ = kept;
    emit rowsChanged();
    co_return;
  }
  auto loading = services_.service.getDeductWeight();
  const Result<DeductWeightResponse> answer = co_await loading;
  if (!answer) {
    // The rules shown before stay; the home's list is left as it is.
    auto notice = MessageUtil::showErrorMessage(services_.dialogs, answer.message());
    // reload() clears the loading state only after fetchData() ends, so it stays on until this
    // notice is done.
    co_await notice;
    co_return;
  }
  deductWeightList_ = answer.value().deductWeights;
  // The rows are announced before the second request, so the cards need not wait for the home's
  // list.
  emit rowsChanged();
  // The home's list that the weighing screens offer follows the platform's rules.
  auto refreshing = services_.shop.fetchWeightDeductionItems();
  co_await refreshing;
}

ControllerTask<> DeductWeightAddController::reload() {
  setLoading(true);
  // The loading state has to fall on a throw too, or the screen would stay busy; the exception
  // then goes on to the awaiting caller.
  try {
    auto loading = fetchData();
    co_await loading;
  } catch (...) {
    setLoading(false);
    throw;
  }
  setLoading(false);
}

void DeductWeightAddController::openAdd() { launch(openForm({{QStringLiteral("mode"), QStringLiteral("add")}})); }

void DeductWeightAddController::openCard(int row) {
  // The row comes from the view, so one outside the current list is ignored. The rule is copied
  // into the arguments, and a later reload does not change what the form was given.
  if (row < 0 || row >= deductWeightList_.size()) return;
  launch(openForm({{QStringLiteral("mode"), QStringLiteral("edit")},
                   {QStringLiteral("data"), QVariant::fromValue(deductWeightList_[row])},
                   {QStringLiteral("index"), row}}));
}

ControllerTask<> DeductWeightAddController::openForm(QVariantMap arguments) {
  auto opening = services_.navigator.toNamed(routes::kDeductWeightAddItem, QVariant(arguments));
  co_await opening;
  // However the form was left (saved, deleted, backed out), the list is read again.
  auto reading = reload();
  co_await reading;
}

QString DeductWeightAddController::amountText(const DeductWeight& rule) {
  const QString volume = rule.volume ? InputFilter::realText(*rule.volume) : QStringLiteral("-");
  const AppLocalizations& l = currentLocalizations();
  return l.txtDeductCardAmount(volume, rule.isPercent() ? l.txtDeductUnitPercent() : l.txtDeductUnitKilogram());
}

// Nothing is cached here: whoever replaces deductWeightList_ must emit rowsChanged, or the view
// keeps the old cards.
QVariantList DeductWeightAddController::rows() const {
  QVariantList out;
  for (const DeductWeight& rule : deductWeightList_)
    out.append(QVariantMap{{QStringLiteral("name"), rule.name.value_or(QString())}, {QStringLiteral("amount"), amountText(rule)}});
  return out;
}

}  // namespace vantora
