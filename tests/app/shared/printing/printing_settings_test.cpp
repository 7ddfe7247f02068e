/*
 * Checks what the print settings read back from a key-value container that is empty, correctly
 * filled, wrongly typed or freshly written. The fixture opens a container in a temporary
 * directory, and the tests put raw JSON under a key to reach states the setters would not produce.
 * Repositories are then read through their getters. Two kinds of rule are kept apart: most wrong
 * types quietly give the default, while a few strict keys throw unless the settings are read as a
 * whole for a print.
 */
#include "app/shared/models/json_object.h"
#include "app/shared/models/printer_tool.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// Gives each test its own container directory. The members are destroyed in reverse order, so dir_
// would go before containers_; TearDown therefore ends the container scope while the directory
// still exists.
class PrintStores : public ::testing::Test {
 protected:
  void SetUp() override { container_ = &KeyValueContainer::open(QStringLiteral("print_stores"), dir_.path()); }
  void TearDown() override { containers_.reset(); }
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};
  // Waits for the write to finish and bypasses the repositories, so a test can store a value of
  // the wrong type.
  void store(const char* key, Json value) { QCoro::waitFor(container_->write(QString::fromLatin1(key), std::move(value))); }
  KeyValueContainer& container() { return *container_; }

  QTemporaryDir dir_;
  KeyValueContainer* container_ = nullptr;
};

TEST_F(PrintStores, PrinterToolRoundTripsItsTenKeysInOrderWithNulls) {
  PrinterTool t;
  t.name = QStringLiteral("Counter");
  t.connectionType = QStringLiteral("Ethernet");
  t.address = QStringLiteral("192.168.1.50");
  t.paperSize = QStringLiteral("58mm");
  t.isBle = false;
  const Json j = t.toJson();
  // Comparing the text fixes the key order as well as the values. Unset optionals are written as
  // null, whereas isBle, set to false, stays false.
  EXPECT_EQ(dumpJson(j),
            R"({"name":"Counter","connectionType":"Ethernet","productId":null,"vendorId":null,"deviceName":null,)"
            R"("address":"192.168.1.50","isBle":false,"autoConnect":null,"paperSize":"58mm","setDefault":null})");
  EXPECT_EQ(PrinterTool::fromJson(j), t);
  // Missing keys read as unset, but a key that is present with the wrong type throws, even the
  // string "true" for a boolean.
  EXPECT_EQ(PrinterTool::fromJson(Json::object()), PrinterTool{});
  EXPECT_THROW(PrinterTool::fromJson(Json{{"name", 5}}), JsonTypeError);
  EXPECT_THROW(PrinterTool::fromJson(Json{{"setDefault", "true"}}), JsonTypeError);
}

TEST_F(PrintStores, DefaultPrinterIsTheFirstMarkedElseTheFirst) {
  auto named = [](const char* n, std::optional<bool> d) {
    PrinterTool t;
    t.name = QString::fromLatin1(n);
    t.setDefault = d;
    return t;
  };
  // An empty list has no default. A mark of false counts the same as no mark, and when both b and
  // c are marked the earlier one, b, wins.
  EXPECT_FALSE(defaultPrinterTool({}).has_value());
  EXPECT_EQ(defaultPrinterTool({named("a", std::nullopt), named("b", false)})->name, QStringLiteral("a"));
  EXPECT_EQ(defaultPrinterTool({named("a", false), named("b", true), named("c", true)})->name, QStringLiteral("b"));
}

TEST_F(PrintStores, PrinterListIsEmptyWhenAbsentAndReadBackAtOnce) {
  PrinterToolsRepository repo(container());
  // An absent key gives an empty array, not null, so callers can iterate over it without a check.
  EXPECT_EQ(QCoro::waitFor(repo.getPrinterTools()), Json::array());
  PrinterTool t;
  t.name = QStringLiteral("P1");
  auto saving = repo.savePrinterTool(Json::array({t.toJson()}));  // not awaited: read right after
  ASSERT_EQ(repo.printerTools().size(), 1u);
  EXPECT_EQ(repo.printerTools().front().name, QStringLiteral("P1"));
}

// An empty local string means that no choice was made on this computer, and an empty optional
// means that the server sent none.
struct CopyCase {
  QString local;
  std::optional<QString> server;
  QString resolved;
};
void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << "local '" << c.local.toStdString() << "' server '" << c.server.value_or(QStringLiteral("(none)")).toStdString() << "'";
}
class CopyMode : public ::testing::TestWithParam<CopyCase> {};
TEST_P(CopyMode, LocalChoiceWinsElseTheServerElseNoCopy) {
  EXPECT_EQ(resolveCopyMode(GetParam().local, GetParam().server), GetParam().resolved);
}
// In the third case an explicit local NO_COPY beats the server's PLUS_COPY, so NO_COPY must not be
// treated as if nothing were chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyMode,
    ::testing::Values(CopyCase{QString(), std::nullopt, QStringLiteral("NO_COPY")},
                      CopyCase{QString(), QStringLiteral("PLUS_COPY"), QStringLiteral("PLUS_COPY")},
                      CopyCase{QStringLiteral("NO_COPY"), QStringLiteral("PLUS_COPY"), QStringLiteral("NO_COPY")},
                      CopyCase{QStringLiteral("PLUS_COPY"), std::nullopt, QStringLiteral("PLUS_COPY")}));

TEST_F(PrintStores, PreferencesReadTheirDefaultsForAbsentOrWronglyTypedValues) {
  PrinterSettingRepository repo(container());
  EXPECT_FALSE(QCoro::waitFor(repo.getValueAutoPrint()));
  EXPECT_EQ(QCoro::waitFor(repo.getBillCountPrintType()), QString());
  // The two copy settings have different defaults: the repository's reads as an empty string,
  // which resolveCopyMode takes as no local choice, while countPrintType reads as NO_COPY.
  EXPECT_EQ(storedCountPrintType(container()), QStringLiteral("NO_COPY"));
  store("auto_print", "yes");
  store("bill_count_print_type", 1);
  store("countPrintType", true);
  EXPECT_FALSE(QCoro::waitFor(repo.getValueAutoPrint()));
  EXPECT_EQ(QCoro::waitFor(repo.getBillCountPrintType()), QString());
  EXPECT_EQ(storedCountPrintType(container()), QStringLiteral("NO_COPY"));
  // The setters replace the wrongly typed values, after which the reads return what was set.
  QCoro::waitFor(repo.setAutoPrint(true));
  QCoro::waitFor(repo.setBillCountPrintType(QStringLiteral("PLUS_COPY")));
  QCoro::waitFor(writeCountPrintType(container(), QStringLiteral("PLUS_COPY")));
  EXPECT_TRUE(QCoro::waitFor(repo.getValueAutoPrint()));
  EXPECT_EQ(QCoro::waitFor(repo.getBillCountPrintType()), QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(storedCountPrintType(container()), QStringLiteral("PLUS_COPY"));
}

TEST_F(PrintStores, BillDisplayDefaultsOnANewComputer) {
  BillSetttingRepository repo(container());
  BillDisplaySettings expected;  // the table's defaults, spelt out
  expected.nameAndLogo = expected.showCustomerAddress = expected.showCustomerTax = expected.fullBillCode = true;
  expected.qrTracking = expected.multipleLines = expected.separateItems = expected.unitPriceSymbol = true;
  expected.roundedTotal = expected.showReceiverSignature = true;
  expected.showStaff = expected.showComment = expected.totalWeight = expected.showCO2 = false;
  expected.showWeigherSignature = false;
  expected.billPrintFontScale = 1.0;
  EXPECT_EQ(repo.displaySettings(), expected);
  // The single getters and the static reader must agree with displaySettings() on an empty
  // container.
  EXPECT_TRUE(repo.getNameAndLogo());
  EXPECT_FALSE(repo.getShowStaff());
  EXPECT_DOUBLE_EQ(repo.getBillPrintFontScale(), 1.0);
  EXPECT_TRUE(BillSetttingRepository::roundedTotalIn(container()));
}

// One row stores a raw value under a key and names the getter that has to interpret it.
struct ReadCase {
  const char* key;
  Json stored;
  std::function<bool(const BillSetttingRepository&)> get;
  bool expected;
};

TEST_F(PrintStores, BillDisplayReadRules) {
  // Only a JSON boolean counts. The string "true" leaves show_comment at its default of false, and
  // 0 leaves rounded_total at its default of true. The two strict keys at the end appear with
  // proper booleans only, because other types make their getters throw.
  const std::vector<ReadCase> cases = {
      {"show_comment", "true", [](const auto& r) { return r.getShowComment(); }, false},
      {"show_comment", true, [](const auto& r) { return r.getShowComment(); }, true},
      {"show_staff", 1, [](const auto& r) { return r.getShowStaff(); }, false},
      {"multiple_lines", "false", [](const auto& r) { return r.getMultipleLines(); }, true},
      {"multiple_lines", false, [](const auto& r) { return r.getMultipleLines(); }, false},
      {"rounded_total", 0, [](const auto& r) { return r.getRoundedTotal(); }, true},
      {"rounded_total", false, [](const auto& r) { return r.getRoundedTotal(); }, false},
      {"full_bill_code", nullptr, [](const auto& r) { return r.getFullBillCode(); }, true},
      {"total_weight", true, [](const auto& r) { return r.getTotalWeight(); }, true},
      {"show_co2", true, [](const auto& r) { return r.getShowCO2(); }, true},
  };
  for (const auto& c : cases) {
    // Each row gets a container named after its index, so no stored value carries over to the
    // next. The index comes from the element's address, which requires c to be a reference.
    KeyValueContainer& kv = KeyValueContainer::open(QStringLiteral("rules_%1").arg(&c - cases.data()), dir_.path());
    QCoro::waitFor(kv.write(QString::fromLatin1(c.key), c.stored));
    BillSetttingRepository repo(kv);
    EXPECT_EQ(c.get(repo), c.expected) << c.key << " = " << c.stored.dump();
  }
}

// The legacy key is read inverted: receiver_signature false shows the weigher's signature and true
// hides it. Once the setting has its own key the legacy value is ignored, so a legacy true no
// longer hides it.
TEST_F(PrintStores, WeigherSignatureFallsBackOnTheLegacyKeyUntilStored) {
  BillSetttingRepository repo(container());
  store("receiver_signature", false);
  EXPECT_TRUE(repo.getShowWeigherSignature());
  store("receiver_signature", true);
  EXPECT_FALSE(repo.getShowWeigherSignature());
  QCoro::waitFor(repo.setShowWeigherSignature(true));
  store("receiver_signature", true);
  EXPECT_TRUE(repo.getShowWeigherSignature());
}

TEST_F(PrintStores, WronglyTypedStrictKeysThrowButReadAsDefaultForAPrint) {
  BillSetttingRepository repo(container());
  store("total_weight", "yes");
  store("show_co2", 1);
  store("show_weigher_signature", "on");
  EXPECT_THROW(repo.getTotalWeight(), JsonTypeError);
  EXPECT_THROW(repo.getShowCO2(), JsonTypeError);
  EXPECT_THROW(repo.getShowWeigherSignature(), JsonTypeError);
  store("show_staff", true);
  // displaySettings() does not let the three type errors escape. Each affected field falls back to
  // false, so one bad value cannot stop a print.
  const BillDisplaySettings s = repo.displaySettings();
  EXPECT_FALSE(s.totalWeight);
  EXPECT_FALSE(s.showCO2);
  EXPECT_FALSE(s.showWeigherSignature);
  EXPECT_TRUE(s.showStaff);  // the readable ones are still read
}

TEST_F(PrintStores, FontScaleIsStoredAsGivenAndVisibleBeforeTheFlush) {
  BillSetttingRepository repo(container());
  // The task is not awaited before the read, so the getter has to see the new value while the
  // write may still be pending.
  auto write = repo.setBillPrintFontScale(1.25);
  EXPECT_DOUBLE_EQ(repo.getBillPrintFontScale(), 1.25);
  // An integer is accepted as a scale, but a numeric string is not and gives the default of 1.0.
  store("bill_print_font_scale", 1);
  EXPECT_DOUBLE_EQ(repo.getBillPrintFontScale(), 1.0);
  store("bill_print_font_scale", "1.3");
  EXPECT_DOUBLE_EQ(repo.getBillPrintFontScale(), 1.0);
  QCoro::waitFor(repo.setShowCO2(true));
  // Replacing the scope drops the open containers, so the reopened one must load its values from
  // dir_. container_ still belongs to the old scope, hence the fresh open() call. The awaited
  // write before this makes sure there is something to load.
  containers_.emplace();
  BillSetttingRepository reopened(KeyValueContainer::open(QStringLiteral("print_stores"), dir_.path()));
  EXPECT_TRUE(reopened.getShowCO2());
  EXPECT_DOUBLE_EQ(reopened.getBillPrintFontScale(), 1.0);
}

}  // namespace
}  // namespace vantora
