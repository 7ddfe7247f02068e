// The bill format screen over a real display-settings store: the initial values, each key read on its own
// (a wrongly typed one shows its initial value and the rest their stored ones), the font scale snapped to a
// step, and the save that writes all sixteen keys, waits on the clock and goes back.
#include "app/modules/store_setting/controllers/bill_controller.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using B = BillController;

// The bool keys in the order of BillController::Setting.
const char* const kKeys[B::SettingCount] = {
    "show_staff",  "show_comment", "multiple_lines", "separate_items", "rounded_total",
    "show_receiver_signature", "show_weigher_signature", "total_weight", "qr_tracking", "name_logo",
    "show_co2", "show_customer_address", "show_customer_tax", "unit_price_symbol", "full_bill_code"};

// Members are destroyed in reverse order of declaration, so the registry goes before the fakes
// handed to the controller, and the folder goes after the store built over it.
class BillFormat : public ::testing::Test {
 protected:
  // Drops the registry first, then waits for the writes still queued: the temporary folder is
  // deleted with the fixture, and a later write would find it gone.
  void TearDown() override {
    deps.reset();
    await(container.waitForPendingWrites());
  }
  // A value the screen should find must be stored before this call. A second call replaces the
  // registry, so a reference from an earlier call must not be used afterwards.
  BillController& open() {
    return *deps.emplace().put(new BillController(store, home, dialogs, navigator));
  }
  // Writes straight into the container, past the repository, so a test can store a value of the
  // wrong type. Waiting for the write makes it readable on return.
  void stored(const char* key, Json value) { await(container.write(QString::fromLatin1(key), std::move(value))); }
  ScopedFakeClock clock;
  QTemporaryDir dir;
  KeyValueContainer& container = KeyValueContainer::open(QStringLiteral("bill-format"), dir.path());
  BillSetttingRepository store{container};
  FakeShopSession home;
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  std::optional<Dependencies> deps;
};

// With nothing stored, five of the fifteen switches start off and the other ten on.
TEST_F(BillFormat, AFreshComputerShowsTheStoresDefaults) {
  BillController& c = open();
  for (int s = 0; s < B::SettingCount; ++s) {
    const bool off = s == B::ShowStaff || s == B::ShowComment || s == B::TotalWeight ||
                     s == B::ShowWeigherSignature || s == B::ShowCO2;
    EXPECT_EQ(c.value(s), !off) << kKeys[s];
  }
  EXPECT_EQ(c.billPrintFontScale(), 1.0);
  EXPECT_EQ(c.billPrintFontScaleLabel(), QStringLiteral("100%"));
}

TEST_F(BillFormat, AWronglyTypedKeyShowsItsInitialValueAndEveryOtherKeyItsStoredOne) {
  // Every stored value the opposite of its initial one, and total weight not a bool.
  const auto initial = B::initialValues();
  for (int s = 0; s < B::SettingCount; ++s) stored(kKeys[s], Json(!initial[s]));
  // Overwrites the bool the loop has just written, so it must come after the loop. It is the
  // eighth key of kKeys, so the seven behind it show that one bad value does not end the reading.
  stored("total_weight", Json("yes"));
  stored("bill_print_font_scale", Json(1.3));
  BillController& c = open();
  for (int s = 0; s < B::SettingCount; ++s)
    EXPECT_EQ(c.value(s), s == B::TotalWeight ? initial[s] : !initial[s]) << kKeys[s];
  EXPECT_EQ(c.billPrintFontScaleLabel(), QStringLiteral("130%")) << "read after the faulty key";
}

struct ScaleCase {
  const char* name;
  double stored;
  double shown;
  const char* label;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class FontScales : public BillFormat, public ::testing::WithParamInterface<ScaleCase> {};

// The same number is expected on the screen and in the store: a stored 1.25 shows as 120% and is
// saved as 1.2, so a save replaces the odd value with its step.
TEST_P(FontScales, AreShownAsTheirStepAndSavedAsShown) {
  const ScaleCase& p = GetParam();
  stored("bill_print_font_scale", Json(p.stored));
  BillController& c = open();
  EXPECT_DOUBLE_EQ(c.billPrintFontScale(), p.shown);
  EXPECT_EQ(c.billPrintFontScaleLabel(), QString::fromLatin1(p.label));
  c.save();
  clock->advance(B::kSaveSettleMs);
  EXPECT_DOUBLE_EQ(container.read(QStringLiteral("bill_print_font_scale"))->get<double>(), p.shown);
}

// 1.25 lies halfway between 1.2 and 1.3 and goes down. 0.1 and 2.0 are pulled to the ends, 0.7 and
// 1.5, but zero and a negative number take the initial 1.0 instead of the smallest step.
INSTANTIATE_TEST_SUITE_P(Cases, FontScales,
                         ::testing::Values(ScaleCase{"TieTakesTheSmaller", 1.25, 1.2, "120%"},
                                           ScaleCase{"BelowTheSmallest", 0.75, 0.7, "70%"},
                                           ScaleCase{"FarBelow", 0.1, 0.7, "70%"},
                                           ScaleCase{"AboveTheLargest", 2.0, 1.5, "150%"},
                                           ScaleCase{"Zero", 0.0, 1.0, "100%"},
                                           ScaleCase{"Negative", -1.0, 1.0, "100%"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillFormat, TheSheetsPickIsShownButStoredOnlyBySaving) {
  BillController& c = open();
  dialogs.answer(QStringLiteral("BillFontSize"), 1.4, DismissReason::Ok);
  c.chooseFontScale();
  EXPECT_TRUE(QTest::qWaitFor([&] { return c.billPrintFontScaleLabel() == QStringLiteral("140%"); }, 5000));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_DOUBLE_EQ(dialogs.opened().front().arguments.value("current").toDouble(), 1.0);
  EXPECT_FALSE(container.contains(QStringLiteral("bill_print_font_scale")));
  dialogs.answer(QStringLiteral("BillFontSize"), QVariant(), DismissReason::Cancel);
  c.chooseFontScale();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().size() == 2u; }, 5000));
  // The sheet counts as opened before its answer has been handled. Running the waiting events
  // gives a wrong change the chance to show before the label is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(c.billPrintFontScaleLabel(), QStringLiteral("140%")) << "a closed sheet changes nothing";
}

TEST_F(BillFormat, SaveWritesAllSixteenKeysWaitsAndGoesBack) {
  BillController& c = open();
  // One switch is changed by each of the two ways: the weigher's signature starts off and is set
  // on, the customer's tax starts on and is toggled off.
  c.setValue(B::ShowWeigherSignature, true);
  c.toggle(B::ShowCustomerTax);
  c.save();
  EXPECT_TRUE(c.isLoading());
  // The clock has not moved yet, so this also proves that the values are stored before the wait
  // and not after it.
  for (int s = 0; s < B::SettingCount; ++s) {
    const StoredJson v = container.read(QString::fromLatin1(kKeys[s]));
    ASSERT_TRUE(v) << kKeys[s];
    EXPECT_EQ(*v, Json(c.value(s))) << kKeys[s];
  }
  EXPECT_EQ(*container.read(QStringLiteral("bill_print_font_scale")), Json(1.0));
  EXPECT_EQ(*container.read(QStringLiteral("show_weigher_signature")), Json(true));
  EXPECT_EQ(*container.read(QStringLiteral("show_customer_tax")), Json(false));
  EXPECT_FALSE(container.contains(QStringLiteral("receiver_signature"))) << "the legacy key is never written";
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0);
  // Checks both sides of the limit: one millisecond short of kSaveSettleMs the screen is still
  // open, and the last millisecond closes it once and ends the loading.
  clock->advance(B::kSaveSettleMs - 1);
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0);
  clock->advance(1);
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 1);
  EXPECT_FALSE(c.isLoading());
}

}  // namespace
}  // namespace vantora::test
