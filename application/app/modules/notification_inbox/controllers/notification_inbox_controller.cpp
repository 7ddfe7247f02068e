/*
 * Narrows the service's inbox to recent items the user may see, turns them into cards for the
 * list, and answers a tap by marking the item read and opening its target. Loading runs on init,
 * and again when the sync check started in onReady reports a refetch. The items are the source and
 * the cards are derived from them, so each change to the items is followed by a rebuild of the
 * cards and then by itemsChanged.
 */
#include "app/modules/notification_inbox/controllers/notification_inbox_controller.h"

#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/utils/date_format.h"

#include <QVariantMap>

#include <algorithm>

namespace vantora {

NotificationInboxController::NotificationInboxController(NotificationService& service,
                                                         IShopSession& main, Open open,
                                                         QObject* parent)
    : Controller(parent), service_(service), main_(main), open_(std::move(open)) {}

NotificationInboxController::~NotificationInboxController() = default;

bool NotificationInboxController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

bool NotificationInboxController::isQcFeatureStaff() const { return main_.rights().qcFeatureStaff; }

void NotificationInboxController::onInit() { loadNotifications(); }

void NotificationInboxController::onReady() {
  // The sync check can finish after the screen has gone. Both callbacks carry a copy of the guard,
  // so `this` is used only while the controller lives.
  const auto guard = lifetimeGuard();
  launch(main_.checkLastSyncStateWhenOpenningWeighingPage(
      [guard] { return guard.alive(); }, -1,
      [this, guard](bool refetched) {
        if (refetched && guard.alive()) loadNotifications();
      }));
}

QString NotificationInboxController::inferTypeFromTitle(const QString& title) {
  return title.toUpper().contains(QLatin1String("QC")) ? QStringLiteral("qc_screen") : QString();
}

QString NotificationInboxController::effectiveType(const NotificationItem& item) {
  return item.type.isEmpty() ? inferTypeFromTitle(item.title) : item.type;
}

bool NotificationInboxController::isQcNotification(const NotificationItem& item) {
  return parseNotificationType(effectiveType(item)) == NotificationType::QC_SCREEN;
}

QString NotificationInboxController::formatRelativeTime(const QDateTime& receivedAt, const QDateTime& now) {
  // Both divisions drop the remainder: 119 seconds gives 1 minute, 3599 seconds gives 59 minutes
  // and 86399 seconds gives 23 hours. A time in the future gives zero or a negative count and so
  // reads as "now".
  const qint64 minutes = receivedAt.secsTo(now) / 60;
  if (minutes < 1) return QStringLiteral("ตอนนี้");
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" นาทีที่แล้ว");
  const qint64 hours = minutes / 60;
  if (hours < 24) return QString::number(hours) + QStringLiteral(" ชั่วโมงที่แล้ว");
  return formatBuddhistDate(receivedAt.toLocalTime(), u"d MMM yyyy HH:mm", QStringLiteral("th"));
}

void NotificationInboxController::loadNotifications() {
  if (isClosed()) return;
  const QDateTime cutOff = Clock::instance().now().addSecs(-kKeptSeconds);
  const bool qcAllowed = isQcFeatureStaff();
  std::vector<NotificationItem> kept;
  for (NotificationItem& item : service_.getInboxItems()) {
    // The comparison is strict: an item exactly 604800 seconds old is already dropped.
    if (!(item.receivedAt > cutOff)) continue;
    // This goes by the effective type, so an untyped item with "QC" in its title is hidden as
    // well, although its card would carry no flag.
    if (!qcAllowed && isQcNotification(item)) continue;
    kept.push_back(std::move(item));
  }
  items_ = std::move(kept);
  rebuildCards();
  emit itemsChanged();
}

void NotificationInboxController::tap(const QString& itemId) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const NotificationItem& i) { return i.id == itemId; });
  if (it == items_.end()) return;
  // The copy matters: onTapNotification emits itemsChanged before it reads the type and code, and
  // a handler that reloads the list would leave a reference into items_ dangling.
  const NotificationItem item = *it;
  onTapNotification(item);
}

void NotificationInboxController::onTapNotification(const NotificationItem& item) {
  if (isClosed()) return;
  launch(service_.markAsRead(item.id));
  // The kept items are marked here without waiting for the service's task, so the card changes at
  // once.
  for (NotificationItem& kept : items_)
    if (kept.id == item.id) kept.isRead = true;
  rebuildCards();
  emit itemsChanged();
  navigateToNotificationTarget(effectiveType(item), item.code);
}

void NotificationInboxController::navigateToNotificationTarget(const QString& type,
                                                               const std::optional<QString>& code) {
  // For other types a tap only marks the item read.
  if (parseNotificationType(type) != NotificationType::QC_SCREEN || !open_) return;
  if (code && !code->isEmpty()) {
    open_(routes::kQcDetail,
          QVariantMap{{QStringLiteral("code"), *code}, {QStringLiteral("isFromNotification"), true}});
  } else {
    open_(routes::kQc, QVariant());
  }
}

void NotificationInboxController::rebuildCards() {
  const QDateTime now = Clock::instance().now();
  std::vector<NotificationCard> cards;
  cards.reserve(items_.size());
  for (const NotificationItem& item : items_) {
    NotificationCard card;
    card.itemId = item.id;
    card.title = item.title;
    card.body = item.body;
    card.timeText = formatRelativeTime(item.receivedAt, now);
    card.isRead = item.isRead;
    card.showsQcFlag = parseNotificationType(item.type) == NotificationType::QC_SCREEN;
    cards.push_back(std::move(card));
  }
  cards_.setValues(std::move(cards));
}

}  // namespace vantora
