/*
 * Reads and rewrites the stored inbox and derives the unread count from it. No list is kept in
 * memory: each read parses the container's value anew, and each change is followed by a recount,
 * which alone sets the count and emits its signal.
 */
#include "app/shared/services/notification_service.h"

#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

NotificationService::NotificationService() : NotificationService(KeyValueContainer::defaultContainer()) {}

NotificationService::NotificationService(KeyValueContainer& container, QObject* parent)
    : QObject(parent), container_(container) {}

QCoro::Task<NotificationService*> NotificationService::init() {
  refreshUnreadCount();
  co_return this;
}

std::vector<NotificationItem> NotificationService::getInboxItems() const {
  const StoredJson stored = container_.read(QString::fromLatin1(kInboxKey));
  // The container holds a JSON string whose text is itself a JSON array, so the value is decoded
  // in two steps.
  if (!stored || !stored->is_string()) return {};
  const std::string text = stored->get<std::string>();
  if (text.empty()) return {};
  const auto parsed = parseJson(text);
  if (!parsed || !parsed->is_array()) return {};
  std::vector<NotificationItem> items;
  for (const Json& element : *parsed) {
    auto item = NotificationItem::fromJson(element);
    if (!item) return {};
    items.push_back(std::move(*item));
  }
  return items;
}

QCoro::Task<> NotificationService::markAsRead(QString id) {
  std::vector<NotificationItem> items = getInboxItems();
  Json list = Json::array();
  for (NotificationItem& item : items) {
    if (item.id == id) item.isRead = true;
    list.push_back(item.toJson());
  }
  auto written = container_.write(QString::fromLatin1(kInboxKey), toJson(QString::fromStdString(dumpJson(list))));
  // The recount reads the container again before the write is awaited, so it relies on read()
  // giving the new value at once.
  refreshUnreadCount();
  co_await written;
}

QCoro::Task<> NotificationService::clearInbox() {
  auto removed = container_.remove(QString::fromLatin1(kInboxKey));
  refreshUnreadCount();
  co_await removed;
}

void NotificationService::refreshUnreadCount() {
  const auto items = getInboxItems();
  const int count = static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& i) { return !i.isRead; }));
  // Bindings are not woken for an unchanged count; it starts at 0, so init() over an empty inbox
  // emits nothing.
  if (count == unreadCount_) return;
  unreadCount_ = count;
  emit unreadCountChanged();
}

}  // namespace vantora
