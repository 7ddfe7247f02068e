/*
 * Loads the notice, decides when it counts as read, and then lets the user accept or sign out.
 * Reading to the end is noted from scrolling, from the end of the button's animation, or from a
 * delayed check for texts too short to scroll. That mark is never taken back and is what opens
 * accept(). One changed() signal serves all the properties.
 */
#include "app/modules/pdpa/controllers/pdpa_controller.h"

#include "app/core/clock.h"
#include "app/core/retire_timer.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/sign_out.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace vantora {

PdpaController::PdpaController(IPdpaService& service, IDeviceUserRepository& deviceUsers, INavigator& navigator,
                               QObject* parent)
    : Controller(parent), service_(service), deviceUsers_(deviceUsers), navigator_(navigator) {}

PdpaController::~PdpaController() = default;

void PdpaController::onReady() { launch(loadNotice()); }

// The delayed check refers to this controller, so its timer is retired when the screen closes.
void PdpaController::onClose() { retireTimer(fitCheck_); }

// The pattern matches backslash characters in the text, not real line breaks, which stay as they
// are. Of three backslashes before an "n", the last two are replaced and the first remains.
QString PdpaController::withLineBreaks(QString text) {
  static const QRegularExpression escaped(QStringLiteral(R"(\\{1,2}n)"));
  return text.replace(escaped, QStringLiteral("\n"));
}

ControllerTask<> PdpaController::loadNotice() {
  isLoading_ = true;
  emit changed();
  auto reading = service_.getPdpaInfo();
  const Result<Json> notices = co_await reading;
  isLoading_ = false;
  // A failed read shows no notice, as an empty list does.
  if (!notices) logger().w(QStringLiteral("PDPA notice not read: ") + notices.message());
  // Only the first notice is shown. If it has no text under "detail", the notice is set but empty,
  // which still differs from no notice at all.
  if (notices && !notices.value().empty()) {
    const Json& first = notices.value().front();
    QString detail;
    if (first.is_object()) {
      const auto it = first.find("detail");
      if (it != first.end() && it->is_string()) detail = QString::fromStdString(it->get<std::string>());
    }
    notice_ = withLineBreaks(detail);
    // A text that fits without scrolling counts as read once the screen had time to lay it out.
    fitCheck_ = Clock::instance().startTimer(kFitCheckDelayMs, [this] {
      // The extent starts at -1 and reports are clamped to 0 or more, so this holds only when a
      // layout was reported and needs no scrolling. Without a report nothing counts as read.
      if (onScreen_ && maxExtent_ <= 0 && maxExtent_ > -1) setReadToEnd();
    }, this);
  }
  emit changed();
}

void PdpaController::layoutChanged(double maxScrollExtent, bool onScreen) {
  maxExtent_ = std::max(0.0, maxScrollExtent);
  onScreen_ = onScreen;
}

void PdpaController::scrolled(double position, double maxScrollExtent) {
  maxExtent_ = std::max(0.0, maxScrollExtent);
  // With an extent of 500 and a slack of 30, position 470 counts as the end and 469 does not.
  // Scrolling back up shows the button again but leaves the text read.
  if (position >= maxScrollExtent - kEndSlack) {
    showScrollDown_ = false;
    setReadToEnd();
    emit changed();
  } else if (!showScrollDown_) {
    showScrollDown_ = true;
    emit changed();
  }
}

void PdpaController::scrollToBottom() { emit scrollToBottomRequested(); }

void PdpaController::scrolledToBottom() { setReadToEnd(); }

void PdpaController::setReadToEnd() {
  if (readToEnd_) return;
  readToEnd_ = true;
  emit changed();
}

// The screen moves on without waiting for the answer, so a failed acceptance is logged and does
// not hold the user here.
void PdpaController::accept() {
  if (!readToEnd_) return;
  launch(acceptPdpa());
  navigator_.replaceAll(routes::kMain);
}

void PdpaController::decline() { launch(logout()); }

ControllerTask<> PdpaController::acceptPdpa() {
  // With no notice loaded there is nothing to accept, and no request is sent.
  if (!notice_) co_return;
  isLoading_ = true;
  emit changed();
  auto accepting = service_.acceptPdpa();
  const Result<Done> accepted = co_await accepting;
  if (!accepted) logger().e(QStringLiteral("Unexpected error: ") + accepted.message());
  logger().d(QStringLiteral("---accept Pdpa--"));
  isLoading_ = false;
  emit changed();
}

ControllerTask<> PdpaController::logout() {
  // The screen goes on to "/login" itself, while it is still open.
  auto signingOut = signOut({.deleteOfflineCredentials = true, .replaceAll = [](QString) {}, .deviceUsers = &deviceUsers_});
  co_await signingOut;
  navigator_.replaceAll(routes::kLogin);
}

}  // namespace vantora
