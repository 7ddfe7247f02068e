#pragma once
// The inbox ("/notification-inbox"): the notifications of the last seven days that the notification
// service keeps, unread ones highlighted. A tap marks an item read and opens the quality-check screens for
// a quality-check item. Quality-check items are hidden from users without the quality-check right.
#include "app/core/controller.h"
#include "app/core/value_list_model.h"
#include "app/modules/notification_inbox/models/notification_card.h"
#include "app/shared/models/notification_item.h"

#include <QDateTime>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace vantora {

class IShopSession;
class NotificationService;

class NotificationInboxController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr qint64 kKeptSeconds = 604800;  // 7 days

  // Pushes a route with its arguments over the inbox.
  using Open = std::function<void(const QString& route, const QVariant& arguments)>;

  NotificationInboxController(NotificationService& service, IShopSession& main, Open open,
                              QObject* parent = nullptr);
  ~NotificationInboxController() override;

  ValueListModelBase* cards() { return &cards_; }
  const std::vector<NotificationItem>& items() const { return items_; }
  bool isEmpty() const { return items_.empty(); }
  bool landscapeLayout() const;
  bool isQcFeatureStaff() const;

  void loadNotifications();
  void onTapNotification(const NotificationItem& item);
  // A card's tap, by the item's id.
  Q_INVOKABLE void tap(const QString& itemId);

  // The item's type, or the one its title suggests when it has none.
  static QString effectiveType(const NotificationItem& item);
  static QString inferTypeFromTitle(const QString& title);
  static bool isQcNotification(const NotificationItem& item);
  // "ตอนนี้", minutes, hours, then the date: from the whole minutes and hours between the two.
  static QString formatRelativeTime(const QDateTime& receivedAt, const QDateTime& now);

 signals:
  void itemsChanged();

 protected:
  void onInit() override;
  void onReady() override;

 private:
  void navigateToNotificationTarget(const QString& type, const std::optional<QString>& code);
  void rebuildCards();

  NotificationService& service_;
  IShopSession& main_;
  Open open_;
  std::vector<NotificationItem> items_;
  ValueListModel<NotificationCard> cards_;
};

}  // namespace vantora
