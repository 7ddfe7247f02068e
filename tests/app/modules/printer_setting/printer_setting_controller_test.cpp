// The print settings over the simulator's demo shop: the copy mode resolved from the device's choice and the
// shop's setting and mirrored for the print engine, left alone when the shop's setting cannot be read; and
// each switch stored at once.
#include "app/modules/main/main_controller_fixture.h"
#include "app/modules/printer_setting/controllers/printer_setting_controller.h"
#include "support/controller_run.h"

#include <QSignalSpy>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

const QString kAutoPrint = QString::fromLatin1(PrinterSettingRepository::kAutoPrint);
// The device's own choice. Opening the screen reads it and leaves it alone; flipping the copy
// switch writes it.
const QString kLocalMode = QString::fromLatin1(PrinterSettingRepository::kBillCountPrintType);
// The mode mirrored for the print engine. Opening the screen writes the resolved mode here, unless
// the shop's setting could not be read.
const QString kEngineMode = QString::fromLatin1(PrinterSettingRepository::kCountPrintType);

struct CopyCase {
  const char* name;
  int branchIndex;           // 0: the demo branch, whose setting says "PLUS_COPY"; 1: a branch without one
  const char* localMode;     // "bill_count_print_type" before; nullptr: absent
  const char* engineBefore;  // "countPrintType" before; nullptr: absent
  bool serverFails;
  bool autoPrintStored;
  bool copySwitch;
  const char* engineAfter;   // nullptr: as before the screen opened
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class PrintSettings : public MainControllerFixture {
 protected:
  KeyValueContainer& container = KeyValueContainer::defaultContainer();
  void SetUp() override {
    MainControllerFixture::SetUp();
    // The default container is shared by the tests of this process, so keys left by an earlier
    // test are removed first. Without that, a case with an absent key would start with an old
    // value.
    for (const QString& key : {kAutoPrint, kLocalMode, kEngineMode}) await(container.remove(key));
  }
  // A null value writes nothing, which leaves the key absent only because SetUp has just removed
  // it.
  void storeText(const QString& key, const char* value) {
    if (value) await(container.write(key, Json(std::string(value))));
  }
  // Keeps an absent key apart from a stored text. A value that is not a string makes the JSON
  // library throw, which fails the test.
  std::optional<std::string> text(const QString& key) const {
    const StoredJson v = container.read(key);
    if (!v) return std::nullopt;
    return v->get<std::string>();
  }
  PrinterSettingController* screen(MainController& main) {
    auto* c = registry.put<PrinterSettingController>(
        new PrinterSettingController(printerSettings, bills, main.session(), container));
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoading(); }, 10000));
    settle();
    return c;
  }
};

class CopyModes : public PrintSettings, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyModes, TheSwitchesShowTheResolvedModeAndTheEngineGetsIt) {
  const CopyCase& p = GetParam();
  MainController* main = start();
  if (p.branchIndex > 0) ASSERT_TRUE(main->setCurrentBranch(main->branchList()[p.branchIndex]));
  storeText(kLocalMode, p.localMode);
  storeText(kEngineMode, p.engineBefore);
  await(container.write(kAutoPrint, Json(p.autoPrintStored)));
  // Set after the start and before the screen opens, so the main controller starts normally and
  // the screen's own request is the one to fail.
  if (p.serverFails) fail(QStringLiteral("/kivra/bill/getBillSetting"));
  settle();
  // Taken just before the screen opens. An absent key gives an empty optional, so "unchanged" also
  // covers a key that must not be created.
  const auto localBefore = text(kLocalMode);
  const auto engineBefore = text(kEngineMode);

  PrinterSettingController* c = screen(*main);
  EXPECT_EQ(c->autoPrint(), p.autoPrintStored) << "read before the shop's setting";
  EXPECT_EQ(c->plusCopy(), p.copySwitch);
  // The two branches also keep a null engineAfter from being turned into a std::string, which is
  // undefined: the one case with null is a failing one and takes the first branch.
  if (p.serverFails)
    EXPECT_EQ(text(kEngineMode), engineBefore) << "not rewritten";
  else
    EXPECT_EQ(text(kEngineMode), std::optional<std::string>(p.engineAfter));
  EXPECT_EQ(text(kLocalMode), localBefore) << "the device's own choice is never written by opening the screen";
  if (!p.localMode && !p.serverFails) EXPECT_EQ(text(kLocalMode), std::nullopt);
  // Shows that the shop was really asked. Otherwise the failing cases could pass simply because no
  // request was made.
  EXPECT_FALSE(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).isEmpty());
}

// The device's choice wins, then the shop's setting, and with neither the mode is NO_COPY: the
// fresh device on branch 1 overwrites PLUS_COPY with it. When the shop's setting fails, nothing is
// resolved, so the switch is off even though PLUS_COPY is stored on the device.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyModes,
    ::testing::Values(
        CopyCase{"FreshDeviceShopPlusCopy", 0, nullptr, nullptr, false, false, true, "PLUS_COPY"},
        CopyCase{"FreshDeviceShopWithoutSetting", 1, nullptr, "PLUS_COPY", false, true, false, "NO_COPY"},
        CopyCase{"LocalNoCopyWinsOverTheShop", 0, "NO_COPY", nullptr, false, false, false, "NO_COPY"},
        CopyCase{"LocalPlusCopyWinsOverNoSetting", 1, "PLUS_COPY", "NO_COPY", false, false, true, "PLUS_COPY"},
        CopyCase{"ShopSettingFailsNothingRewritten", 0, "PLUS_COPY", "PLUS_COPY", true, true, false, "PLUS_COPY"},
        CopyCase{"ShopSettingFailsFreshDevice", 0, nullptr, nullptr, true, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintSettings, EachSwitchIsStoredAtOnce) {
  MainController* main = start();
  PrinterSettingController* c = screen(*main);
  // No choice is stored yet, so this comes from the demo branch's PLUS_COPY, and switching off
  // below is a real change.
  ASSERT_TRUE(c->plusCopy());
  // Made after the screen has loaded, so signals from loading are not in the count of 2 checked
  // below.
  QSignalSpy changed(c, &PrinterSettingController::changed);

  c->setPlusCopyBillProcess(false);
  EXPECT_FALSE(c->plusCopy());
  EXPECT_EQ(c->countPrintType(), QStringLiteral("NO_COPY"));
  // The switch changes at once but the store follows later, so the stored value is waited for. The
  // engine's key is then read without a wait of its own: it must be written by the time the local
  // one can be read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return text(kLocalMode) == std::optional<std::string>("NO_COPY"); }, 5000));
  EXPECT_EQ(text(kEngineMode), std::optional<std::string>("NO_COPY"));

  c->setAutoPrintProcess(true);
  EXPECT_TRUE(c->autoPrint());
  EXPECT_TRUE(QTest::qWaitFor([&] { const StoredJson v = container.read(kAutoPrint); return v && *v == Json(true); }, 5000));
  EXPECT_EQ(changed.count(), 2);

  c->setPlusCopyBillProcess(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return text(kLocalMode) == std::optional<std::string>("PLUS_COPY"); }, 5000));
  EXPECT_EQ(text(kEngineMode), std::optional<std::string>("PLUS_COPY"));
  // Destroys the first screen, so the next call of screen() builds a controller that has to read
  // the store. c must not be used after this.
  registry.remove<PrinterSettingController>();

  // The next visit follows the device's own choice.
  PrinterSettingController* again = screen(*main);
  EXPECT_TRUE(again->plusCopy());
  EXPECT_TRUE(again->autoPrint());
}

}  // namespace
}  // namespace vantora::test
