/*
 * Runs the payment screen's controller against a fake shop and real key-value storage. A test
 * fills the shop's two lists, the methods on offer and the shop's own, and if needed the stored
 * list of enabled ids, before it opens the screen, because the controller loads them on opening.
 * The cards then show which methods have a switch and which are on, and toggling writes the ids
 * back as text separated by semicolons. The storage belongs to an account, so each test takes a
 * new account number.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/modules/payment/controllers/payment_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/payment_repository.h"
#include "support/fake_shop_session.h"

namespace vantora::test {
namespace {

// A null argument leaves its key out altogether instead of writing an empty text, so the rows
// below can describe a method without that value.
Json method(qint64 id, const char* nameTh, const char* nameEn = nullptr, const char* logo = nullptr) {
  Json j = Json::object();
  j["id"] = id;
  if (nameTh) j["nameTh"] = nameTh;
  if (nameEn) j["nameEn"] = nameEn;
  if (logo) j["logo"] = logo;
  return j;
}

Json active(qint64 id, const char* status = "active") {
  Json j = Json::object();
  j["paymentTypeId"] = id;
  if (status) j["status"] = status;
  return j;
}

class PaymentControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& defaults = KeyValueContainer::defaultContainer();
    // The default container is shared by the whole process, so the current id left by an earlier
    // test has to go.
    QCoro::waitFor(defaults.remove(PaymentRepository::kCurrentIdKey));
    paymentStores.emplace();
    // A fresh account per test: nothing stored for it yet.
    main.account = ++nextUser;
  }
  void TearDown() override {
    // The order matters: the screen ends first so that it starts no more writes, then the pending
    // ones finish, and only then are the account stores let go.
    deps.reset();
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    paymentStores.reset();
  }
  // Optional so that a test can replace it halfway: emplace() destroys the old cache before it
  // builds the new one, and the next screen starts without it.
  std::optional<PaymentRepository::Cache> paymentStores;

  // The account's stored list, written before the screen opens.
  void storeEnabledList(const QString& list) {
    auto repo = PaymentRepository::instance(QString::number(*main.account));
    QCoro::waitFor(repo->waitUntilReady());
    QCoro::waitFor(repo->container().write(PaymentRepository::kEnabledList, Json(list.toStdString())));
    QCoro::waitFor(repo->container().waitForPendingWrites());
    paymentStores.emplace();
  }

  PaymentController& openScreen() {
    auto& c = *deps.put(new PaymentController(main));
    // The controller is made ready by hand here, and the caller gets it only once loading has
    // ended, so the cards can be read right away.
    LifecycleAccess::makeReady(c);
    settle(c);
    return c;
  }
  static void settle(PaymentController& c) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 10000));
  }
  static std::optional<bool> switchOf(const PaymentController& c, qint64 id) {
    // A card without a switch and a missing card both give nullopt, but the missing one also fails
    // the test, so a wrong id can't pass for "no switch".
    for (const auto& card : c.cardValues())
      if (card.methodId == id) return card.hasSwitch ? std::optional<bool>(card.switchedOn) : std::nullopt;
    ADD_FAILURE() << "no card for " << id;
    return std::nullopt;
  }
  QString storedList() {
    // Toggling returns before its writes are through, so both containers are waited for before
    // reading. A missing value, or one that is not a text, comes back as an empty string.
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    auto repo = PaymentRepository::instance(QString::number(*main.account));
    QCoro::waitFor(repo->container().waitForPendingWrites());
    const auto value = repo->container().read(PaymentRepository::kEnabledList);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
  }

  // Static, so it goes on counting across the fixture objects GoogleTest makes for each test; the
  // first test gets 501.
  static inline qint64 nextUser = 500;
  struct PortraitShop : FakeShopSession {
    PortraitShop() { landscape = false; }
  } main;
  // Declared after the shop, so it is destroyed before it: the controllers inside were built on
  // that shop.
  Dependencies deps;
};

// Which switches are on for a stored list: only whole elements count.
struct EnabledListCase {
  const char* name;
  const char* stored;
  std::vector<std::pair<qint64, bool>> expected;  // every method 1, 2, 11, 12, 112 is active
};

void PrintTo(const EnabledListCase& c, std::ostream* os) { *os << c.name; }

class EnabledListTest : public PaymentControllerTest, public ::testing::WithParamInterface<EnabledListCase> {};

TEST_P(EnabledListTest, OnlyWholeIdsSwitchAMethodOn) {
  const EnabledListCase& c = GetParam();
  Json all = Json::array(), own = Json::array();
  // The ids share digits on purpose: 112 contains 1, 2, 11 and 12. A plain text search in the
  // stored list would switch on too many methods, while comparing whole elements does not.
  for (qint64 id : {1, 2, 11, 12, 112}) {
    all.push_back(method(id, "วิธี"));
    own.push_back(active(id));
  }
  main.paymentMethodList = shareJson(all);
  main.ownPaymentMethodList = shareJson(own);
  storeEnabledList(QString::fromUtf8(c.stored));
  PaymentController& screen = openScreen();
  ASSERT_FALSE(screen.loading());
  for (const auto& [id, on] : c.expected) EXPECT_EQ(switchOf(screen, id), std::optional<bool>(on)) << "id " << id;
}

// Take ";;2;": split at the semicolons it has three empty elements and a 2, so only method 2 is on
// and 12 stays off. Some rows list only the ids that could be confused.
INSTANTIATE_TEST_SUITE_P(
    Stored, EnabledListTest,
    ::testing::Values(
        EnabledListCase{"nothing_stored", "", {{1, false}, {2, false}, {11, false}, {12, false}, {112, false}}},
        EnabledListCase{"eleven_is_not_one", "11", {{1, false}, {11, true}, {112, false}}},
        EnabledListCase{"one_and_twelve", "1;12", {{1, true}, {2, false}, {12, true}, {112, false}}},
        EnabledListCase{"hundred_twelve_is_neither_eleven_nor_twelve", "112", {{11, false}, {12, false}, {112, true}}},
        EnabledListCase{"empty_elements_count_for_nothing", ";;2;", {{1, false}, {2, true}, {12, false}}},
        EnabledListCase{"last_element", "2;11", {{2, true}, {11, true}, {1, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentControllerTest, AShopWithoutItsOwnListShowsTheNoteOnEveryCard) {
  main.paymentMethodList = shareJson(Json::array({method(1, "เงินสด"), method(2, "โอน")}));
  PaymentController& screen = openScreen();
  EXPECT_EQ(main.paymentFetches, 1);
  ASSERT_EQ(screen.cardValues().size(), 2u);
  for (const auto& card : screen.cardValues()) EXPECT_FALSE(card.hasSwitch) << card.methodId;
  EXPECT_TRUE(screen.statusMap().empty());
}

TEST_F(PaymentControllerTest, OnlyActiveMethodsOfTheShopGetASwitch) {
  main.paymentMethodList = shareJson(Json::array({method(1, "a"), method(2, "b"), method(3, "c"), method(4, "d")}));
  // Only method 1 gets a switch, and it is off since nothing enabled it. An inactive status, a
  // missing one and "ACTIVE" in capitals all give none, so the comparison respects case.
  main.ownPaymentMethodList = shareJson(Json::array({active(1), active(2, "inactive"), active(3, nullptr), active(4, "ACTIVE")}));
  PaymentController& screen = openScreen();
  EXPECT_EQ(switchOf(screen, 1), std::optional<bool>(false));
  for (qint64 id : {2, 3, 4}) EXPECT_EQ(switchOf(screen, id), std::nullopt) << id;
}

TEST_F(PaymentControllerTest, SwitchingOffAndOnKeepsTheIdOnceAndTheStoreOutlivesTheScreen) {
  main.paymentMethodList = shareJson(Json::array({method(1, "a"), method(7, "b")}));
  main.ownPaymentMethodList = shareJson(Json::array({active(1), active(7)}));
  storeEnabledList(QStringLiteral("1"));
  {
    PaymentController& screen = openScreen();
    QSignalSpy changed(&screen, &PaymentController::statusMapChanged);
    // From "1" as the stored list, method 7 goes on, off, on and method 1 goes off, on. That makes
    // five changes with both on at the end, and each id must be stored once, not once per
    // switching on.
    screen.toggle(7);
    EXPECT_EQ(switchOf(screen, 7), std::optional<bool>(true)) << "the switch follows at once";
    screen.toggle(7);
    screen.toggle(7);
    screen.toggle(1);
    screen.toggle(1);
    EXPECT_EQ(changed.count(), 5);
    screen.toggle(99);  // no such method of the shop: nothing changes
    EXPECT_EQ(changed.count(), 5);
  }
  // Lets work queued by the toggles run before the stored list is read.
  QCoreApplication::processEvents();
  const QStringList ids = storedList().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  EXPECT_EQ(ids.count(QStringLiteral("7")), 1) << storedList().toStdString();
  EXPECT_EQ(ids.count(QStringLiteral("1")), 1) << storedList().toStdString();
  // The screen and the cached stores are both dropped, so the second screen can know the two ids
  // only from what was stored.
  deps.reset();
  paymentStores.emplace();

  PaymentController& again = openScreen();
  EXPECT_EQ(switchOf(again, 1), std::optional<bool>(true));
  EXPECT_EQ(switchOf(again, 7), std::optional<bool>(true));
  EXPECT_EQ(PaymentRepository::getCurrentRepository()->scopeId(), QString::number(*main.account));
}

struct IconCase {
  const char* name;
  Json method;
  const char* shownName;
  const char* networkLogo;
  const char* assetIcon;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class CardLooksTest : public PaymentControllerTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(CardLooksTest, IconAndName) {
  const IconCase& c = GetParam();
  main.paymentMethodList = shareJson(Json::array({c.method}));
  PaymentController& screen = openScreen();
  ASSERT_EQ(screen.cardValues().size(), 1u);
  const PaymentMethodCard& card = screen.cardValues().front();
  EXPECT_EQ(card.name, QString::fromUtf8(c.shownName));
  EXPECT_EQ(card.networkLogo, QString::fromUtf8(c.networkLogo));
  EXPECT_EQ(card.assetIcon, QString::fromUtf8(c.assetIcon));
}

// In each row exactly one of network logo and built-in icon is filled: an https logo wins, and a
// missing or plain http one falls back to the icon. The wallet is recognised by its English name
// in any letter case, is shown in one fixed spelling even when a Thai name is given, and has its
// own icon as fallback.
INSTANTIATE_TEST_SUITE_P(
    Methods, CardLooksTest,
    ::testing::Values(
        IconCase{"https_logo", method(1, "โอน", "Transfer", "https://img.example/t.png"), "โอน",
                 "https://img.example/t.png", ""},
        IconCase{"http_logo_is_not_loaded", method(1, "โอน", "Transfer", "http://img.example/t.png"), "โอน", "",
                 PaymentController::kPaymentIcon},
        IconCase{"no_logo", method(1, "เงินสด"), "เงินสด", "", PaymentController::kPaymentIcon},
        IconCase{"voucher_wallet_any_case", method(5, "วอลเล็ต", "KESTREL Pay"), "Kestrel Pay", "",
                 PaymentController::kVoucherWalletIcon},
        IconCase{"voucher_wallet_with_https_logo", method(5, nullptr, "kestrel pay", "https://x.example/k.png"),
                 "Kestrel Pay", "https://x.example/k.png", ""},
        IconCase{"no_name_at_all", method(9, nullptr), "", "", PaymentController::kPaymentIcon}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
