/*
 * Runs the settings menu, the branch change and the sign-out on top of the shop session. The menu
 * is rebuilt whenever the offline mode changes, and openMenu sends a tapped key to a route, a
 * PIN-guarded route or the logout. A branch change goes from openBranchSelection through
 * selectBranch and confirmBranchSelection to changeBranch, which needs an accepted manager PIN and
 * ends in a sign-out. busy_ keeps a second PIN flow from starting. Closing the screen tells the
 * session to reload if the branch differs from the one at opening.
 */
#include "app/modules/setting/controllers/setting_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QPointer>
#include <QVariantMap>

namespace vantora {

namespace {
// A menu key that is no route, so buildMenu and openMenu treat it apart from the route checks.
const QString kLogout = QStringLiteral("logout");
const QString kMisc = routes::kSettingsMisc;
const QString kOfflineSettings = routes::kOfflineModeSettings;
}  // namespace

SettingController::SettingController(SettingControllerServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  // -1 stands for "no branch" in all the id fields here. The first id stays as it was at opening;
  // only the current one follows a change.
  firstSelectedBranchId_ = s_.main.currentBranchId().value_or(-1);
  currentSelectedBranchId_ = firstSelectedBranchId_;
  // Asks the navigator for routes, so the services must already hold one at construction.
  buildMenu();
}

void SettingController::onInit() {
  // The logout entry depends on the offline mode, so the menu is rebuilt before the view is told
  // to read again.
  connect(&s_.main.changes(), &ShopChanges::offlineChanged, this, [this] {
    buildMenu();
    emit stateChanged();
  });
  connect(&s_.main.changes(), &ShopChanges::shopChanged, this, &SettingController::stateChanged);
}

void SettingController::onClose() {
  IShopSession* main = &s_.main;
  // Marked right away, while the check that acts on the mark is deferred; in the other order the
  // check could find nothing required.
  if (branchChanged_) main->markFetchingAllDataRequired();
  // The session outlives this screen, not the app: the check runs a frame later, when the app's close may
  // have taken the session (and its change notifier) with it. The home may be gone too (a sign-out replaced
  // the stack), and the session then has nothing to fetch.
  auto check = [main, alive = QPointer<ShopChanges>(&main->changes())] {
    if (!alive) return;
    // The session is passed as a parameter because the lambda object is gone after this statement,
    // while the coroutine may still be suspended. Nobody awaits it, so a failure is reported here.
    [](IShopSession* m) -> detail::Launched {
      try {
        co_await m->doFetchingAllDataIfRequired();
      } catch (...) {
        detail::reportLaunchFailure("SettingController", std::current_exception());
      }
    }(main);
  };
  if (s_.afterNextFrame) s_.afterNextFrame(check);
  else check();
}

int SettingController::columns() const { return s_.main.isLandscapeImageEnabled() ? 6 : 3; }
int SettingController::columnsFor(qreal windowWidth) const {
  return tileGridColumns(s_.main.isLandscapeImageEnabled(), 6, 3, windowWidth);
}
bool SettingController::isOfflineModeEnabled() const { return s_.main.isOfflineModeEnabled(); }

bool SettingController::isChangingBranchButtonAvailable() const {
  return !s_.main.branchList().isEmpty() && !isOfflineModeEnabled();
}

QString SettingController::currentKivraUserDisplayName() const {
  const auto branch = s_.main.currentBranch();
  if (!branch || !branch->name) return QStringLiteral("-");
  return *branch->name;
}

qint64 SettingController::branchInUseId() const { return s_.main.currentBranchId().value_or(-1); }

// A missing id is listed as -1. inUse compares the optional ids themselves, so a branch without an
// id counts as in use when the session has no current id.
QVariantList SettingController::branches() const {
  QVariantList list;
  for (const Branch& b : s_.main.branchList()) {
    list.append(QVariantMap{{QStringLiteral("id"), b.id ? QVariant(*b.id) : QVariant(-1)},
                            {QStringLiteral("name"), b.name.value_or(QStringLiteral("-"))},
                            {QStringLiteral("inUse"), b.id == s_.main.currentBranchId()}});
  }
  return list;
}

bool SettingController::isSelectedBranchSameAsPrevious(const Branch& branch) const {
  return branch.id.value_or(-1) == currentSelectedBranchId_;
}

void SettingController::buildMenu() {
  const AppLocalizations& l = LocalizationService::local();
  auto entry = [this](QString key, QString label, QString icon) {
    HomeMenuEntry e;
    e.key = std::move(key);
    e.label = std::move(label);
    e.icon = std::move(icon);
    // An entry without a registered route stays in the menu, marked unavailable; openMenu answers
    // its tap with a message.
    e.available = e.key == kLogout || s_.navigator->hasRoute(e.key);
    return e;
  };
  std::vector<HomeMenuEntry> list{
      entry(routes::kStore, l.txtSettingShop(), QStringLiteral("▥")),
      entry(routes::kCustomer, l.txtSettingCustomers(), QStringLiteral("☺")),
      entry(routes::kTool, l.txtSettingDevices(), QStringLiteral("⎙")),
      entry(kMisc, l.txtSettingOther(), QStringLiteral("⋯")),
      entry(kOfflineSettings, l.txtSettingOfflineMode(), QStringLiteral("☁")),
      entry(routes::kLanguageConfig, l.txtSettingLanguage(), QStringLiteral("A")),
  };
  if (!isOfflineModeEnabled()) {
    HomeMenuEntry logout = entry(kLogout, l.txtSettingLogout(), QStringLiteral("⏻"));
    logout.labelColor = QStringLiteral("#E53935");
    list.push_back(logout);
  }
  menu_.setValues(std::move(list));
}

ControllerTask<> SettingController::showNotAvailable() {
  const QString text = LocalizationService::local().txtMenuNotAvailable();
  auto dialog = MessageUtil::info(s_.dialogs, text);
  co_await dialog;
}

void SettingController::setBusy(bool busy) {
  if (assign(busy_, busy)) emit dialogsChanged();
}

// busy_ covers only the PIN question and is released before the route opens, so it does not stay
// set while the other screen is up. With an empty route only the PIN is asked.
ControllerTask<> SettingController::openGuarded(QString route) {
  if (busy_) co_return;
  setBusy(true);
  const bool verified = co_await askManagerPin(s_.dialogs, s_.users, s_.main.isLandscapeImageEnabled());
  setBusy(false);
  if (verified && !route.isEmpty()) {
    auto opening = s_.navigator->toNamed(route, QVariant());
    co_await opening;
  }
}

// The logout comes first because it has no route to look up. Other keys must be in the current
// menu, so a key from elsewhere opens nothing even if such a route exists.
void SettingController::openMenu(const QString& key) {
  if (isClosed()) return;
  if (key == kLogout) {
    onLogoutPressed();
    return;
  }
  const bool known = std::any_of(menuEntries().begin(), menuEntries().end(), [&](const HomeMenuEntry& e) { return e.key == key; });
  if (!known) return;
  if (!s_.navigator->hasRoute(key)) {
    launch(showNotAvailable());
    return;
  }
  if (key == kMisc) {
    launch(openGuarded(key));
    return;
  }
  if (key == kOfflineSettings) {
    launch(s_.navigator->toNamed(key, QVariantMap{{QStringLiteral("isSettingMode"), true}}));
    return;
  }
  launch(s_.navigator->toNamed(key, {}));
}

void SettingController::openBranchSelection() {
  if (!isChangingBranchButtonAvailable()) return;
  // selected_ holds a copy, so it stays valid when the session's list changes while the dialog is
  // open.
  for (const Branch& b : s_.main.branchList())
    if (b.id == s_.main.currentBranchId()) selected_ = b;
  branchDialogVisible_ = true;
  emit dialogsChanged();
}

// An id that no branch has leaves the earlier choice in place; -1 picks a branch without an id.
void SettingController::selectBranch(qint64 id) {
  for (const Branch& b : s_.main.branchList())
    if (b.id.value_or(-1) == id) selected_ = b;
  emit dialogsChanged();
}

void SettingController::cancelBranchSelection() {
  branchDialogVisible_ = false;
  emit dialogsChanged();
}

void SettingController::confirmBranchSelection() {
  branchDialogVisible_ = false;
  emit dialogsChanged();
  // Confirming the branch already in use just closes the dialog, with no PIN and no sign-out.
  if (!selected_ || isSelectedBranchSameAsPrevious(*selected_)) return;
  launch(changeBranch());
}

ControllerTask<> SettingController::changeBranch() {
  if (busy_ || !selected_) co_return;
  // Copied before the first wait, since selected_ can change while the PIN dialog is open; the
  // branch confirmed is the one applied.
  const Branch branch = *selected_;
  setBusy(true);
  // A wrong PIN asks again; closing the PIN dialog ends the change.
  for (;;) {
    const std::optional<QString> pin =
        co_await MessageUtil::showAskManagerPinDialog(s_.dialogs, s_.main.isLandscapeImageEnabled());
    if (!pin) {
      setBusy(false);
      co_return;
    }
    auto checking = s_.users.checkManagerPin(*pin);
    const Result<ApiResponse> answer = co_await checking;
    // A failure with an HTTP status is the server's refusal and leads to another try below. Any
    // other failure means there was no verdict on the PIN, so asking again would not help.
    if (!answer && answer.status() != ResultStatus::HttpStatus) {
      // The change ends; logged without the failure's text, which may carry the request.
      logger().w(QStringLiteral("branch change: the manager PIN check got no answer"));
      setBusy(false);
      co_return;
    }
    // Only 200 accepts the PIN. Any other answer shows the server's message, or "-" when it has
    // none, and the loop asks again.
    if (answer && answer.value().statusCode == 200) break;
    const QString refusal = answer ? answer.value().message().value_or(QStringLiteral("-"))
                                   : answer.serverMessageOr(QStringLiteral("-"));
    auto dialog = MessageUtil::showErrorMessage(s_.dialogs, refusal);
    co_await dialog;
  }
  // Nothing is changed before this point, so every earlier exit leaves the session and the stored
  // branch as they were.
  currentSelectedBranchId_ = branch.id.value_or(-1);
  s_.main.setCurrentBranch(branch);
  if (s_.storeBranchId) s_.storeBranchId(branch.id);
  // Measured against the branch at opening, not the previous one: opened at 5, a change to 7 gives
  // true and a change back to 5 gives false.
  branchChanged_ = firstSelectedBranchId_ != branch.id.value_or(-1);
  const AppLocalizations& l = LocalizationService::local();
  const QString message = l.txtSettingNowUsing() + branch.name.value_or(QStringLiteral("-"));
  const QString title = l.txtSettingBranchChanged();
  auto done = MessageUtil::success(s_.dialogs, message, title);
  co_await done;
  setBusy(false);
  // This function is optional and skipped when unset; signOut is called without a check and must
  // be set.
  if (s_.clearInbox) s_.clearInbox();
  co_await s_.signOut(true);
}

void SettingController::onLogoutPressed() {
  // openMenu passes the logout key on without looking at the menu, so this check is what refuses
  // it in offline mode.
  if (isOfflineModeEnabled()) return;
  launch(askLogout());
}

ControllerTask<> SettingController::askLogout() {
  auto asking = MessageUtil::showLogoutConfirmDialog(s_.dialogs);
  const std::optional<bool> deleteBackup = co_await asking;
  // No value means the dialog was dismissed. A value of false is still a confirmed logout, one
  // that keeps the offline backup.
  if (!deleteBackup) co_return;
  confirmLogout(*deleteBackup);
}

void SettingController::confirmLogout(bool deleteBackup) { launch(s_.signOut(deleteBackup)); }

void SettingController::deleteAccount() {
  // Only a manager's PIN closes the dialog; nothing follows it.
  launch(openGuarded(QString()));
}

}  // namespace vantora
