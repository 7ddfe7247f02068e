/*
 * Keeps two lists of customer groups, the full one last fetched and the filtered one the view
 * shows, and rebuilds the second when the first or the search text changes. Saving a group runs
 * through the name check, the manager's passcode, the request and a reload, in that order, and the
 * add dialog stays open unless the whole run succeeds. A failed create request comes back as text
 * rather than as an exception, so the saving flow can drop its busy flag first and then show the
 * reason.
 */
#include "app/modules/customer/controllers/customer_group_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/api/http_client.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/manager_passcode.h"

#include <QVariantMap>

namespace vantora {

CustomerGroupController::CustomerGroupController(ICustomerGroupService& groups, IManagerPinCheck& pins,
                                                 IDialogs& dialogs, INavigator& navigator, bool landscape,
                                                 QObject* parent)
    : Controller(parent), service_(groups), pins_(pins), dialogs_(dialogs), navigator_(navigator), landscape_(landscape) {}

void CustomerGroupController::onInit() { launch(loadGroups()); }

void CustomerGroupController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}
void CustomerGroupController::setSaving(bool value) {
  if (assign(isSaving_, value)) emit isSavingChanged();
}
void CustomerGroupController::setAddDialogOpen(bool value) {
  if (assign(isAddDialogOpen_, value)) emit isAddDialogOpenChanged();
}

// With " vip " the key is "vip", which finds "vip gold" but not "VIP". A blank search gives back
// the whole list in its fetched order.
std::vector<CustomerGroup> CustomerGroupController::filter(const std::vector<CustomerGroup>& groups,
                                                           const QString& searchText) {
  const QString key = searchText.trimmed();
  if (key.isEmpty()) return groups;
  std::vector<CustomerGroup> shown;
  for (const CustomerGroup& g : groups)
    if (g.name.contains(key, Qt::CaseSensitive)) shown.push_back(g);
  return shown;
}

void CustomerGroupController::showGroups() {
  // Filtering starts from groups_ and not from the rows now shown, so a shorter search text brings
  // back rows that a longer one had hidden.
  shown_.setValues(filter(groups_, searchText_));
  emit shownChanged();
}

void CustomerGroupController::setSearchText(const QString& text) {
  if (!assign(searchText_, text)) return;
  emit searchTextChanged();
  showGroups();
}

ControllerTask<> CustomerGroupController::loadGroups() {
  setLoading(true);
  auto loading = service_.getGroups();
  groups_ = co_await loading;
  showGroups();
  setLoading(false);
}

ControllerTask<std::optional<QString>> CustomerGroupController::createGroup(QString name, QString passcode) {
  std::optional<QString> failure;
  try {
    auto creating = service_.createGroup(name, passcode);
    co_await creating;
  } catch (const HttpError& error) {
    // The server's own reason when it sent one, else the client's description.
    const std::optional<HttpAnswer> answer = error.answer();
    QString text;
    // Each test guards the next. A message that is not a string would make get() throw, and an
    // exception thrown inside this handler is not caught by the std::exception clause below it.
    if (answer && answer->body && !answer->bodyIsText && answer->body->is_object() && answer->body->contains("message") &&
        (*answer->body)["message"].is_string())
      text = QString::fromStdString((*answer->body)["message"].get<std::string>());
    failure = text.isEmpty() ? QString::fromUtf8(error.what()) : text;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // remove() takes out each occurrence, so "Exception: name taken" is shown as "name taken".
  if (failure) co_return failure->remove(QStringLiteral("Exception: "));
  // The reload stands outside the try block, so an error while loading is not reported as a failed
  // creation.
  co_await loadGroups();
  co_return std::nullopt;
}

void CustomerGroupController::openAddDialog() { setAddDialogOpen(true); }
void CustomerGroupController::closeAddDialog() { setAddDialogOpen(false); }

void CustomerGroupController::saveGroup(const QString& name) { launch(saveNewGroup(name)); }

ControllerTask<> CustomerGroupController::saveNewGroup(QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    dialogs_.notice(kSnackTitle, kNameMissing);
    co_return;
  }
  // The callback lets the passcode dialog switch the saving flag while it is at work.
  auto asking = showManagerPasscodeDialog(dialogs_, pins_, [this](bool busy) { setSaving(busy); }, landscape_);
  const std::optional<QString> passcode = co_await asking;
  if (!passcode) {
    // The dialog may have left the flag on through its callback, so a dismissal has to clear it.
    setSaving(false);
    co_return;  // dismissed: the add dialog stays open
  }
  setSaving(true);
  auto creating = createGroup(trimmed, *passcode);
  const std::optional<QString> failure = co_await creating;
  // Cleared before the outcome is looked at, so failure and success both release the view.
  setSaving(false);
  if (failure) {
    dialogs_.notice(kSnackTitle, *failure);
    co_return;
  }
  setAddDialogOpen(false);
  dialogs_.notice(kSnackTitle, kCreated);
}

void CustomerGroupController::openGroup(int row) {
  // The row counts within the filtered list: under a search, row 0 is the first match, not the
  // first group fetched.
  if (row < 0 || row >= shownCount()) return;
  const CustomerGroup group = shown_.at(row);
  launch(open(QVariantMap{{QStringLiteral("initialGroup"), group.name}, {QStringLiteral("soldOnly"), false}}));
}

ControllerTask<> CustomerGroupController::open(QVariantMap arguments) {
  auto opening = navigator_.toNamed(routes::kDepositMemberList, arguments);
  co_await opening;
}

}  // namespace vantora
