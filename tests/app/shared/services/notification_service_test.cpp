// The local inbox under "notification_inbox": decoding (one bad item hides all), marking read, clearing
// and the unread count.
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"

#include <QSignalSpy>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// item() fills %1, %2 and %3. The last has no quotes around it, so isRead becomes a JSON boolean.
// receivedAt has no milliseconds here, while the list rewritten by markAsRead() shows ".000"; a
// check on the stored text has to allow for that.
const char* kItem = R"({"id":"%1","title":"QC","body":"ตรวจคุณภาพ","type":"%2","code":null,"receivedAt":"2026-01-15T09:00:00","isRead":%3})";

// The three-argument arg() replaces all the places in one pass, so a percent sign inside an id is
// not taken for a later place.
QString item(const QString& id, bool read, const QString& type = QStringLiteral("QC_SCREEN")) {
  return QString::fromUtf8(kItem).arg(id, type, read ? QStringLiteral("true") : QStringLiteral("false"));
}

class NotificationServiceTest : public ::testing::Test {
 protected:
  // A new container name for each test keeps the items of one test out of the next. The fixture
  // owns the service but merely points at the container, which open() hands out by reference.
  void SetUp() override {
    container = &KeyValueContainer::open(QStringLiteral("inbox-") + QUuid::createUuid().toString(QUuid::Id128));
    service = std::make_unique<NotificationService>(*container);
  }
  void store(const QString& text) {
    // The list is kept as one JSON string that holds JSON text, not as a nested array; stored()
    // gives an empty text for a value of another kind.
    await(container->write(QString::fromLatin1(NotificationService::kInboxKey), toJson(text)));
  }
  QString stored() const {
    const auto value = container->read(QString::fromLatin1(NotificationService::kInboxKey));
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
  }
  KeyValueContainer* container = nullptr;
  std::unique_ptr<NotificationService> service;
};

TEST_F(NotificationServiceTest, CountsUnreadItemsAtInit) {
  EXPECT_EQ(service->unreadCount(), 0);
  store(QStringLiteral("[%1,%2,%3]").arg(item("a", false), item("b", true), item("c", false)));
  // The spy is attached after store() and before init(), so it records the step from 0 to 2, which
  // must arrive as a single signal.
  QSignalSpy changed(service.get(), &NotificationService::unreadCountChanged);
  EXPECT_EQ(await(service->init()), service.get());
  EXPECT_EQ(service->unreadCount(), 2);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(service->getInboxItems().size(), 3u);
  EXPECT_EQ(service->getInboxItems()[1].id, QStringLiteral("b"));
}

TEST_F(NotificationServiceTest, AnyBadItemHidesTheWholeInbox) {
  const QString bad[] = {
      QStringLiteral("not json"), QStringLiteral("{}"), QStringLiteral("[1]"),
      QStringLiteral("[%1,{\"id\":\"x\",\"title\":\"t\",\"body\":\"b\",\"type\":\"t\"}]").arg(item("a", false)),  // no receivedAt
      QStringLiteral("[{\"id\":\"x\",\"title\":\"t\",\"body\":\"b\",\"type\":\"t\",\"receivedAt\":\"yesterday\"}]"),
      QStringLiteral("[{\"id\":5,\"title\":\"t\",\"body\":\"b\",\"type\":\"t\",\"receivedAt\":\"2026-01-15T09:00:00Z\"}]"),
      QString()};
  // The same service runs init() on each text in turn. In the fourth text a good unread item comes
  // first and the count must still be 0, so items ahead of the bad one do not count either.
  for (const QString& text : bad) {
    SCOPED_TRACE(text.toStdString());
    store(text);
    await(service->init());
    EXPECT_TRUE(service->getInboxItems().empty());
    EXPECT_EQ(service->unreadCount(), 0);
  }
}

TEST_F(NotificationServiceTest, MarkAsReadMarksEveryItemWithTheIdAndRewritesTheList) {
  store(QStringLiteral("[%1,%2,%3]").arg(item("a", false), item("b", false), item("a", false)));
  await(service->init());
  await(service->markAsRead(QStringLiteral("a")));
  // Three unread items, two of them with the id "a": 3 - 2 leaves 1.
  EXPECT_EQ(service->unreadCount(), 1);
  const auto items = service->getInboxItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].isRead);
  EXPECT_FALSE(items[1].isRead);
  EXPECT_TRUE(items[2].isRead);
  // Every key, in order, "code" as null.
  EXPECT_TRUE(stored().startsWith(QStringLiteral(
      R"([{"id":"a","title":"QC","body":"ตรวจคุณภาพ","type":"QC_SCREEN","code":null,"receivedAt":"2026-01-15T09:00:00.000","isRead":true})")))
      << stored().toStdString();

  const QString before = stored();
  await(service->markAsRead(QStringLiteral("nobody")));
  EXPECT_EQ(stored(), before) << "an unknown id rewrites the list unchanged";
}

TEST_F(NotificationServiceTest, ClearInboxRemovesTheKey) {
  store(QStringLiteral("[%1]").arg(item("a", false)));
  await(service->init());
  ASSERT_EQ(service->unreadCount(), 1);
  await(service->clearInbox());
  // contains() tells a removed key from one that holds an empty text; stored() would return an
  // empty text for both.
  EXPECT_FALSE(container->contains(QString::fromLatin1(NotificationService::kInboxKey)));
  EXPECT_EQ(service->unreadCount(), 0);
  EXPECT_FALSE(service->getFreshToken().has_value());
}

TEST(NotificationType, ParsesWithoutRegardToCase) {
  EXPECT_EQ(parseNotificationType(QStringLiteral("qc_screen")), NotificationType::QC_SCREEN);
  EXPECT_EQ(parseNotificationType(QStringLiteral("QC_Screen")), NotificationType::QC_SCREEN);
  // A mere prefix of a type name gives an empty optional, not a default type.
  EXPECT_FALSE(parseNotificationType(QStringLiteral("qc")).has_value());
}

}  // namespace
}  // namespace vantora::test
