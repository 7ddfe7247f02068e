// "/payment" in the real root view: a card per method, the device switch for the shop's active ones, the
// administrator's note for the others, and a tap that reaches the account's payment store. A PNG per layout.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/payment_repository.h"
#include "support/fake_shop_session.h"
#include "support/ui_harness.h"

namespace vantora::test::payment_test {
namespace {

// Drives the payment route in a real window, once per layout, against a fake session and a payment
// store prepared beforehand. The stored list decides which switches start on, while the shop's own
// list decides which cards have a switch at all and which show the note. The order matters: the
// store is filled and reopened, then the session is registered, and then the route is pushed. The
// tap at the end goes the other way, from the switch back into the account's store.
struct Layout {
  const char* name;
  int width;
  int height;
  bool landscapeImages;
};
// GoogleTest finds this by argument lookup and prints the layout's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690, false}, {"landscape", 1280, 720, true}};

class PaymentView : public ::testing::TestWithParam<Layout> {};

TEST_P(PaymentView, SwitchesForActiveMethodsAndTheNoteForTheOthers) {
  const Layout& layout = GetParam();
  // Portrait runs on account 9101 and landscape on 9102, so the switch saved by one run stays out
  // of the other's store.
  const qint64 account = layout.landscapeImages ? 9102 : 9101;
  QCoro::waitFor(KeyValueContainer::defaultContainer().remove(PaymentRepository::kCurrentIdKey));
  // Held in an optional so that emplace below can destroy this cache and build a new one in its
  // place. The inner block ends the local handle before that happens.
  std::optional<PaymentRepository::Cache> paymentStores(std::in_place);
  {
    auto repo = PaymentRepository::instance(QString::number(account));
    QCoro::waitFor(repo->waitUntilReady());
    // The value is a JSON string, not the number 11, because the list is kept as text joined with
    // semicolons.
    QCoro::waitFor(repo->container().write(PaymentRepository::kEnabledList, Json("11")));
  }
  paymentStores.emplace();  // the store reads its list once, when it opens

  UiHarness ui;
  const QString name = QStringLiteral("payment-%1").arg(QString::fromLatin1(layout.name));
  ASSERT_TRUE(ui.open(name + QStringLiteral("-start"), layout.width, layout.height));
  auto* home = new FakeShopSession;
  home->account = account;
  home->landscape = layout.landscapeImages;
  home->paymentMethodList = shareJson(Json::parse(R"([
    {"id": 1, "nameTh": "เงินสด", "nameEn": "Cash"},
    {"id": 11, "nameTh": "โอนเงิน", "nameEn": "Transfer"},
    {"id": 5, "nameTh": "วอลเล็ต", "nameEn": "Kestrel Pay"},
    {"id": 8, "nameTh": "บัตรเครดิต", "nameEn": "Card", "logo": "assets/card.png"}])"));
  // Method 8 is the inactive one. Method 5 is active but absent from the stored "11", so it has a
  // switch without being on.
  home->ownPaymentMethodList = shareJson(Json::parse(R"([
    {"paymentTypeId": 1, "status": "active"}, {"paymentTypeId": 11, "status": "active"},
    {"paymentTypeId": 5, "status": "active"}, {"paymentTypeId": 8, "status": "inactive"}])"));
  Dependencies::instance().replace<IShopSession>(home, {.permanent = true});

  Router::instance().push(QStringLiteral("/payment"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The cards are checked after the overlay has gone and one more frame is drawn, so the picture
  // shows loaded content.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.findObject(QStringLiteral("loadingOverlay"))->isVisible(); }, 15000));
  ASSERT_TRUE(ui.waitForFrame());

  EXPECT_NE(ui.findText(QStringLiteral("จ่ายเงิน")), nullptr);
  for (const char* text : {"เงินสด", "โอนเงิน", "Kestrel Pay", "บัตรเครดิต"})
    EXPECT_NE(ui.findText(QString::fromUtf8(text)), nullptr) << text;
  EXPECT_EQ(ui.findText(QStringLiteral("วอลเล็ต")), nullptr) << "the wallet is shown by its own name";
  // "11" stored: 11 is on, 1 is not.
  EXPECT_TRUE(ui.findObject(QStringLiteral("switch_11_switch"))->property("checked").toBool());
  EXPECT_FALSE(ui.findObject(QStringLiteral("switch_1_switch"))->property("checked").toBool());
  EXPECT_TRUE(ui.findObject(QStringLiteral("switch_5"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("switch_8"))->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("note_8"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("note_1"))->isVisible());
  EXPECT_EQ(ui.findObject(QStringLiteral("icon_5"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/Vantora/assets/images/payment_kestrel_pay_icon.svg")));
  // Method 8 gets the general icon even though its record carries a logo, while method 5 has an
  // icon of its own.
  EXPECT_EQ(ui.findObject(QStringLiteral("icon_8"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/Vantora/assets/images/payment_icon.svg")));
  EXPECT_NE(ui.findText(QStringLiteral("ผู้ดูแลยังไม่ได้เปิดการใช้งานนี้")), nullptr);
  ui.capture(name);

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("switch_1_switch"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("switch_1_switch"))->property("checked").toBool(); }, 15000));
  EXPECT_EQ(ui.findObject(QStringLiteral("switch_1_text"))->property("text").toString(), QStringLiteral("เปิด"));
  // The switch can turn before the write lands, so the store is polled. The new id goes to the
  // end: "11" plus 1 gives "11;1", not "1;11".
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const auto stored = PaymentRepository::instance(QString::number(account))->container().read(PaymentRepository::kEnabledList);
    return stored && stored->is_string() && stored->get<std::string>() == "11;1";
  }, 15000));
  ui.capture(name + QStringLiteral("-switched"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PaymentView, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::payment_test
