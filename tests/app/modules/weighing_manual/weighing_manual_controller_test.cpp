// The manual item page's controller: what its arguments open, the keypad and deductions as the page keeps
// them, the price box with its manager PIN, the edit snapshot, the save rule, leaving and closing.
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"

#include "app/core/controller.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "support/memory_price_overrides.h"
#include "support/pin_answers.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"
#include "support/fake_device_cameras.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/camera_modules_utils.h"
#include <QUuid>
#include <QTest>

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Focus = WeighingManualController::FocusActionType;

// Runs a fixed number of event loop rounds, because work handled in one round may post more for
// the next. It does not wait for real time to pass; cases that depend on a slower result use
// QTest::qWaitFor with a condition instead.
void pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

using vantora::test::MemoryOverrides;

// Answers every check with the scripted status; a check held open waits until the test releases it.
class ScriptedPinCheck final : public IManagerPinCheck {
 public:
  // Records the PIN before answering, so a refused check is counted too. Status 200 answers
  // without a message and every other status carries one. The PIN is taken by value, which gives
  // the coroutine its own copy.
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override {
    pins << pin;
    co_return pinAnswer(status, status == 200 ? std::nullopt : std::optional<QString>(QStringLiteral("รหัสไม่ถูกต้อง")));
  }
  int status = 200;
  QStringList pins;
};

// Builds a material whose own id is 100 above its materialId, so 7 gives id 107 and a mix-up of
// the two shows in a comparison. The four prices all differ, so a shown price tells which one was
// chosen. The unit matters as well: an edited line accepts another material only when the unit
// matches.
Product material(qint64 materialId, const char* unit = "KG") {
  Product p;
  p.id = materialId + 100;
  p.materialId = materialId;
  p.name = QStringLiteral("ทองแดง %1").arg(materialId);
  p.unit = QString::fromLatin1(unit);
  p.normalPrice = 10.0;
  p.lowPrice = 8.0;
  p.highPrice = 12.0;
  p.sellPrice = 15.0;
  p.minimumVolume = 100.0;
  return p;
}

// Leaves count at the type's default; cases that need a counted deduction set it themselves or tap
// the tile.
DeductWeight shopDeduction(qint64 id, const char* type, double volume) {
  DeductWeight d;
  d.id = id;
  d.name = QStringLiteral("หัก %1").arg(id);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  return d;
}

// A line as an edit receives it, for material 7 at its normal price of 10.00 and without an edited
// price. The deduction list is allocated only when there is something to put in it, so a plain
// line carries a null list rather than an empty one.
Weighing savedLine(double weight, const QList<DeductWeight>& deductions = {}, std::optional<QString> qc = {}) {
  Weighing line;
  line.id = 41;
  line.transactionItemId = 41;
  line.product = material(7);
  line.materialId = 7;
  line.weighingIn = weight;
  line.weight = weight;
  line.price = 10.0;
  line.isEditPrice = false;
  line.qcStatus = qc;
  if (!deductions.isEmpty()) line.deductList = std::make_shared<QList<DeductWeight>>(deductions);
  return line;
}

class ManualItem : public ::testing::Test {
 protected:
  ManualItem() : bill(shop, search, overrides, navigation) {
    // As the home loads it: the custom entry first.
    shop.deductWeights = {DeductWeight::customEntry(), shopDeduction(1, "PERCENT", 10.0), shopDeduction(2, "VOLUME", 3.0)};
  }
  // Closes a page the case left open while the fakes it refers to still exist, since members are
  // destroyed only after this body. A case that closed its page itself is skipped here, so close
  // does not run twice.
  ~ManualItem() override {
    if (page && !page->isClosed()) LifecycleAccess::close(*page);
  }
  // Builds the services and the page from the fixture's current fields, so shop, camera and PIN
  // settings the page needs at its start must be set before this call. Each call replaces the page
  // held in the optional: a reference returned by an earlier call dangles afterwards, and that
  // page should be closed first.
  WeighingManualController& open(WeighingManualArguments arguments = {}) {
    WeighingManualServices services{shop, bill, overrides, pins, dialogs, navigation, {}};
    // The value is copied into the lambda, so changing cameraSetting later does not reach a page
    // that is already open. When it is unset the service stays empty, which the save rule table
    // expects to behave as photos off.
    if (cameraSetting) services.cameraEnabledOnWeigh = [on = *cameraSetting]() -> QCoro::Task<bool> { co_return on; };
    // This provider and the next read the fixture at the moment they are called, unlike the camera
    // switch above, which is fixed when the page opens.
    services.settings = [this] { return settings; };
    services.storedCameras = [this] { return storedCameras; };
    services.deviceCameras = cameraDevices;
    // With photos on and no camera saved the page asks the first-use question; cases not about it dismiss it.
    if (!firstUseAnswered) {
      dialogs.answer(QStringLiteral("CameraInitialSetup"), QVariant());
      firstUseAnswered = true;
    }
    // The arguments go through a variant map and back, so every case also checks that the fields
    // it uses survive that conversion.
    page.emplace(std::move(services), WeighingManualArguments::fromVariant(arguments.toVariant()));
    LifecycleAccess::start(*page);
    // Start leaves asynchronous work behind; these rounds let it settle so that cases see a page
    // that has finished loading.
    pump();
    return *page;
  }
  WeighingManualController& openNew(Product p, bool selling = false) {
    WeighingManualArguments a;
    a.product = std::move(p);
    a.isSellingMode = selling;
    return open(a);
  }
  // Copies the product, the price and the edited flag out of the line before the line itself is
  // moved into the arguments; moving first would read from an emptied object. A line without the
  // flag counts as not edited.
  WeighingManualController& openEdit(Weighing line) {
    WeighingManualArguments a;
    a.isEdit = true;
    a.product = line.product;
    a.isEditPrice = line.isEditPrice.value_or(false);
    a.price = line.price;
    a.currentWeighingItem = std::move(line);
    return open(a);
  }
  // Presses one key per character, as the keypad does, so "1234+5" is six calls. An empty string
  // presses nothing and leaves the placeholder in place.
  void type(WeighingManualController& c, const QString& keys) {
    for (const QChar key : keys) c.appendNumber(QString(key));
  }
  // The shape in which the CustomConfirm dialog returns its choice. The dismiss reason is passed
  // separately, so cases give both.
  static QVariant confirmed(bool yes) { return QVariantMap{{QStringLiteral("confirmed"), yes}}; }
  QStringList openedNames() const {
    QStringList names;
    for (const auto& o : dialogs.opened()) names << o.name;
    return names;
  }

  // Order matters from here on. The product search controller is built from references to the
  // shop, the search service, the overrides and the navigator, so it is declared after them. The
  // page comes last and is therefore destroyed first, before anything it refers to.
  FakeShopSession shop;
  ProductCategoryService search;
  MemoryOverrides overrides;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  ScriptedPinCheck pins;
  // Three states: unset gives the page no switch to ask, false is photos off and true is photos
  // on.
  std::optional<bool> cameraSetting;
  // The item's cameras; none: no setting, no saved camera, no computer camera.
  std::shared_ptr<SettingsRepository> settings;
  std::optional<std::vector<Json>> storedCameras = std::vector<Json>{};
  IDeviceCameras* cameraDevices = nullptr;
  bool firstUseAnswered = false;
  WeighingManualProductSearchController bill;
  std::optional<WeighingManualController> page;
};

// ---- what the arguments open ---------------------------------------------------------------------------

struct ArgumentsCase {
  const char* name;
  // Kept as a raw map rather than a filled struct, so a row can leave a key out and check what its
  // absence means.
  QVariantMap arguments;
  bool hasProduct;
  bool editMode;
  bool confirmedEditPrice;
  QRgb colour;
};

class ManualItemArguments : public ManualItem, public ::testing::WithParamInterface<ArgumentsCase> {};

// The focus and loading checks hold for every row: whatever the arguments, the page ends its start
// idle and focused on the product.
TEST_P(ManualItemArguments, OpenTheLineTheTableSays) {
  const ArgumentsCase& row = GetParam();
  WeighingManualArguments arguments = WeighingManualArguments::fromVariant(row.arguments);
  WeighingManualController& c = open(arguments);
  EXPECT_EQ(c.hasProduct(), row.hasProduct);
  EXPECT_EQ(c.isEditMode(), row.editMode);
  EXPECT_EQ(c.isConfirmedEditPrice(), row.confirmedEditPrice);
  EXPECT_EQ(c.primaryColor().rgba(), row.colour);
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(c.focusAction(), Focus::PRODUCT);
}

// Both carry full alpha, because QColor::rgba() returns the alpha byte as well and a value without
// it would not compare equal.
const QRgb kBuy = 0xFF324C7Bu;
const QRgb kSell = 0xFF77A1C7u;

// Inserts only the pairs it is given, so a key left out of a row is truly absent and not present
// with a default value.
QVariantMap with(std::initializer_list<std::pair<QString, QVariant>> pairs) {
  QVariantMap map;
  for (const auto& [k, v] : pairs) map.insert(k, v);
  return map;
}

// Rows three and four differ in isExistProduct: with that key the edited price flag is taken over,
// without it the same isEditPrice is ignored. In the last row the flag is set only on the line
// inside currentWeighingItem, which shows that an edit reads it from there. The lambda turns each
// row's name into the test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ManualItemArguments,
    ::testing::Values(
        ArgumentsCase{"NoneIsANewBuyLineWithoutMaterial", {}, false, false, false, kBuy},
        ArgumentsCase{"NewLineInSellMode",
                      with({{"product", QVariant::fromValue(material(7))}, {"isSellingMode", true}}), true, false,
                      false, kSell},
        ArgumentsCase{"ExistingMaterialTakesTheLastLinesEditedPrice",
                      with({{"product", QVariant::fromValue(material(7))},
                            {"isExistProduct", true},
                            {"isEditPrice", true},
                            {"price", 12.0}}),
                      true, false, true, kBuy},
        ArgumentsCase{"EditedPriceIsNotReadWithoutTheExistingKey",
                      with({{"product", QVariant::fromValue(material(7))}, {"isEditPrice", true}}), true, false, false,
                      kBuy},
        ArgumentsCase{"AnEditTakesTheLinesFlag",
                      with({{"isEdit", true},
                            {"product", QVariant::fromValue(material(7))},
                            {"isSellingMode", true},
                            {"currentWeighingItem", QVariant::fromValue([] {
                               Weighing w = savedLine(12.5);
                               w.isEditPrice = true;
                               return w;
                             }())}}),
                      true, true, true, kSell}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(ManualItem, AnEditFillsTheTermTheDeductionsAndTheQcFlagFromTheLine) {
  DeductWeight bag = shopDeduction(1, "PERCENT", 10.0);
  bag.count = 2;
  // The QC text is padded with spaces on purpose: the flag must be recognised despite them. The
  // deduction arrives with count 2 and must stay one entry counted twice.
  WeighingManualController& c = openEdit(savedLine(12.5, {bag}, QStringLiteral(" pending ")));
  EXPECT_EQ(c.weightTerm(), QStringLiteral("12.50"));
  EXPECT_DOUBLE_EQ(c.userInputWeight(), 12.5);
  ASSERT_EQ(c.deductWeightList().size(), 1);
  EXPECT_EQ(c.deductWeightList()[0].count, 2);
  EXPECT_TRUE(c.isQcRequested());
  EXPECT_TRUE(c.isNumpadMode());
  // Every key is inert on an edited line.
  QSignalSpy weight(&c, &WeighingManualController::weightChanged);
  c.appendNumber(QStringLiteral("5"));
  c.deleteLast();
  c.clearText();
  EXPECT_EQ(c.weightTerm(), QStringLiteral("12.50"));
  EXPECT_EQ(weight.count(), 0);
}

// The first key replaces "0.00" instead of being appended to it. In the display a finished term
// gets separators and two decimals while the term still being typed stays as entered, hence
// "1,234.00+5" for a sum of 1239. Each of the six keys announces a change, the plus sign included.
// Clearing leaves an empty text and not the placeholder.
TEST_F(ManualItem, TheKeypadReplacesThePlaceholderAndSumsTheTerms) {
  WeighingManualController& c = openNew(material(7));
  EXPECT_EQ(c.weightTerm(), QStringLiteral("0.00"));
  QSignalSpy weight(&c, &WeighingManualController::weightChanged);
  type(c, QStringLiteral("1234+5"));
  EXPECT_EQ(c.weightDisplayText(), QStringLiteral("1,234.00+5"));
  EXPECT_DOUBLE_EQ(c.userInputWeight(), 1239.0);
  EXPECT_EQ(weight.count(), 6);
  c.clearText();
  EXPECT_DOUBLE_EQ(c.userInputWeight(), 0.0);
  EXPECT_EQ(c.weightDisplayText(), QString());
}

// ---- deductions -----------------------------------------------------------------------------------------

TEST_F(ManualItem, AShopTileCountsOnceMoreAndEachCustomAmountIsItsOwnEntry) {
  WeighingManualController& c = openNew(material(7));
  for (int i = 0; i < 3; ++i) c.tapDeductionTile(1);
  ASSERT_EQ(c.deductWeightList().size(), 1);
  EXPECT_EQ(c.deductWeightList()[0].count, 3);
  const QVariantList tiles = c.deductionTiles();
  ASSERT_EQ(tiles.size(), 3);
  EXPECT_EQ(tiles[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("กำหนดเอง"));
  EXPECT_EQ(tiles[1].toMap().value(QStringLiteral("count")).toInt(), 3);
  EXPECT_EQ(tiles[2].toMap().value(QStringLiteral("count")).toInt(), 0);

  const auto custom = [](const char* amount) {
    return QVariantMap{{QStringLiteral("description"), QStringLiteral("ดิน")},
                       {QStringLiteral("amount"), QString::fromLatin1(amount)}};
  };
  dialogs.answer(QStringLiteral("CustomWeighing"), custom("2.5"));
  c.tapDeductionTile(0);
  // The tap returns nothing to wait on, and the scripted dialog answer is taken up through the
  // event loop, so the list is checked only after these rounds.
  pump();
  dialogs.answer(QStringLiteral("CustomWeighing"), custom("2.5"));
  c.tapDeductionTile(0);
  pump();
  dialogs.answer(QStringLiteral("CustomWeighing"), custom("."));  // a lone point adds nothing
  c.tapDeductionTile(0);
  pump();
  ASSERT_EQ(c.deductWeightList().size(), 3);
  EXPECT_EQ(c.deductWeightList()[1].count, 1);
  EXPECT_EQ(c.deductWeightList()[2].type, QStringLiteral("กำหนดเอง"));
  // Only a count above one gets a multiplier, so the shop deduction ends in "*3" while each custom
  // entry shows its description with a trailing space.
  EXPECT_EQ(c.deductionText(), QStringLiteral("หัก 1 *3, ดิน , ดิน "));
  c.clearDeductions();
  EXPECT_EQ(c.deductionCount(), 0);
}

struct DeductCheckCase {
  const char* name;
  const char* typed;
  QList<std::pair<qint64, qint64>> tiles;  // shop deduction id, taps
  bool passes;
};

class ManualItemDeductCheck : public ManualItem, public ::testing::WithParamInterface<DeductCheckCase> {};

TEST_P(ManualItemDeductCheck, BlocksTheSaveOnlyWhenTheDeductionsExceedTheWeight) {
  // The ids follow the positions in the list, so a row can use a deduction's id directly as the
  // tile index. Keep the two aligned when adding an entry.
  shop.deductWeights = {DeductWeight::customEntry(), shopDeduction(1, "PERCENT", 10.0), shopDeduction(2, "VOLUME", 3.0),
                        shopDeduction(3, "VOLUME", 12.0), shopDeduction(4, "VOLUME", 10.0)};
  WeighingManualController& c = openNew(material(7));
  type(c, QString::fromLatin1(GetParam().typed));
  for (const auto& [id, taps] : GetParam().tiles)
    for (qint64 i = 0; i < taps; ++i) c.tapDeductionTile(static_cast<int>(id));
  // Queued for every row but used only by the blocked one, whose message would otherwise keep the
  // task waiting. In the passing rows the check on opened dialogs shows that it stayed unused.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  EXPECT_EQ(runTask(c, c.showDeductDialog()), GetParam().passes);
  if (GetParam().passes) {
    EXPECT_TRUE(dialogs.opened().empty());
  } else {
    ASSERT_EQ(dialogs.opened().size(), 1u);
    EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
              QStringLiteral("หักน้ำหนักมากว่าน้ำหนักชั่ง กรุณาแก้ไขการหักน้ำหนัก"));
  }
}

// Worked rows: 50 less 10 percent twice is 40, and less 3 is 37, so it passes. 10 less 12 is
// negative and is blocked. 10 less 10 is exactly zero and still passes, so the limit itself is
// allowed.
INSTANTIATE_TEST_SUITE_P(Table, ManualItemDeductCheck,
                         ::testing::Values(DeductCheckCase{"PercentTwiceAndVolumeLeave37", "50", {{1, 2}, {2, 1}}, true},
                                           DeductCheckCase{"VolumeTwelveOnTenIsBlocked", "10", {{3, 1}}, false},
                                           DeductCheckCase{"NetZeroPasses", "10", {{4, 1}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both percentages are taken from the weighed amount and not from what the first one leaves: 10
// percent of 50.50 is 5.05, twice is 10.10, and the net is 40.40. Compounding would have given
// 9.595 instead.
TEST_F(ManualItem, TheDetailPopUpComputesOverTheRoundedWeight) {
  WeighingManualController& c = openNew(material(7));
  type(c, QStringLiteral("50.5"));
  c.tapDeductionTile(1);
  c.tapDeductionTile(1);
  const QVariantMap detail = c.deductionDetail();
  EXPECT_EQ(detail.value(QStringLiteral("weighed")).toString(), QStringLiteral("50.50 กก."));
  const QVariantList rows = detail.value(QStringLiteral("rows")).toList();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("amount")).toString(), QStringLiteral("= 10.10  กก."));
  EXPECT_EQ(detail.value(QStringLiteral("net")).toString(), QStringLiteral("40.40 กิโลกรัม"));
}

// ---- price per unit ---------------------------------------------------------------------------------------

TEST_F(ManualItem, TheRuleFollowsTheTypedWeightAndTheTotalLineShowsIt) {
  shop.pricingType = QStringLiteral("LOW_PRICE");
  WeighingManualController& c = openNew(material(7));
  QSignalSpy price(&c, &WeighingManualController::priceChanged);
  type(c, QStringLiteral("99.99"));
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("8.00"));
  c.clearText();
  type(c, QStringLiteral("100"));
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("10.00"));
  EXPECT_EQ(c.totalPriceByWeight(), QStringLiteral("100.00 x 10.00 = 1,000.00 บาท"));
  EXPECT_GT(price.count(), 0);
  EXPECT_EQ(c.priceIcon(), QStringLiteral("pencil"));
  EXPECT_FALSE(c.isPriceBoxGrey());
}

// One accepted PIN covers the whole price entry: the dialog opens three times, yet only one check
// is recorded. The answers are queued in the order in which the dialogs will ask for them.
TEST_F(ManualItem, AManagerPinOpensThePriceDialogAndStoresTheOverride) {
  WeighingManualController& c = openNew(material(7));
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("123456"));
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QString());        // empty: asked again
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("."));  // unreadable: asked again
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("12.5"));
  runTask(c, c.onTapPriceBox());
  EXPECT_EQ(openedNames(), (QStringList{QStringLiteral("ManagerPin"), QStringLiteral("ChangeProductPrice"),
                                        QStringLiteral("ChangeProductPrice"), QStringLiteral("ChangeProductPrice")}));
  // Each ask again keeps what was typed, with a word on why.
  EXPECT_EQ(dialogs.opened()[3].arguments.value(QStringLiteral("price")).toString(), QStringLiteral("."));
  EXPECT_EQ(dialogs.snacks(), QStringList(2, QStringLiteral("กรุณากรอกราคา")));
  EXPECT_EQ(pins.pins, QStringList{QStringLiteral("123456")});
  ASSERT_TRUE(overrides.list);
  ASSERT_EQ(overrides.list->size(), 1);
  EXPECT_EQ(overrides.list->front().materialId, 7);
  EXPECT_DOUBLE_EQ(overrides.list->front().pricePerUnit, 12.5);
  EXPECT_TRUE(overrides.list->front().used);
  EXPECT_TRUE(c.isConfirmedEditPrice());
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("12.50"));
  EXPECT_EQ(c.priceIcon(), QStringLiteral("lock"));
  EXPECT_TRUE(c.isPriceBoxGrey());
  EXPECT_FALSE(c.isLoading());

  // A tap on the locked box cancels the override after its confirmation.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  // The same method does both jobs, chosen by whether an override is confirmed. Cancelling asks
  // for no PIN here, leaves an empty list in the store and brings the price back to the material's
  // own 10.00.
  runTask(c, c.onTapPriceBox());
  ASSERT_TRUE(overrides.list);
  EXPECT_TRUE(overrides.list->isEmpty());
  EXPECT_FALSE(c.isConfirmedEditPrice());
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("10.00"));
}

TEST_F(ManualItem, ARefusedPinChangesNothingAndASecondTapWhileCheckingIsIgnored) {
  pins.status = 403;
  WeighingManualController& c = openNew(material(7));
  // The first tap waits at the PIN dialog; the second finds the guard set.
  RunningTask<> first(c, c.onTapPriceBox());
  RunningTask<> second(c, c.onTapPriceBox());
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.ended(); }));
  EXPECT_EQ(dialogs.waiting(), 1);
  // Must be queued before the PIN dialog is finished, because the refusal opens its message as
  // soon as the check comes back and the first task would then wait on it.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  ASSERT_TRUE(dialogs.finish(QStringLiteral("654321")));
  first.wait();
  EXPECT_EQ(pins.pins.size(), 1);
  EXPECT_EQ(openedNames(), (QStringList{QStringLiteral("ManagerPin"), QStringLiteral("Message")}));
  // No list at all means that nothing was written, which is stricter than an empty list: that is
  // what cancelling an override leaves behind.
  EXPECT_FALSE(overrides.list.has_value());
  EXPECT_FALSE(c.isConfirmedEditPrice());
  EXPECT_FALSE(c.isLoading());
  // The guard is cleared: the next tap asks again.
  dialogs.answer(QStringLiteral("ManagerPin"), QVariant());
  runTask(c, c.onTapPriceBox());
  EXPECT_EQ(openedNames().count(QStringLiteral("ManagerPin")), 2);
}

// With the taps ignored no dialog is scripted: the task has to end without one.
TEST_F(ManualItem, OfflineThePriceBoxHasNoIconAndIgnoresTaps) {
  shop.offlineMode = true;
  WeighingManualController& c = openNew(material(7));
  EXPECT_EQ(c.priceIcon(), QString());
  EXPECT_TRUE(c.isPriceBoxGrey());
  runTask(c, c.onTapPriceBox());
  EXPECT_TRUE(dialogs.opened().empty());
}

// The line's own 13.00 wins over the material's 10.00 as long as the store holds nothing for it.
// Once an override of 14.00 is stored for material 7, the next read returns that, so the price is
// looked up on each call and not kept from the opening.
TEST_F(ManualItem, AnEditedPriceWithoutAStoredOverrideShowsTheLinesOwnPrice) {
  Weighing line = savedLine(5.0);
  line.isEditPrice = true;
  line.price = 13.0;
  WeighingManualController& c = openEdit(line);
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("13.00"));
  overrides.put(7, true, true, 14.0);
  EXPECT_EQ(c.pricePerUnitText(), QStringLiteral("14.00"));
}

// ---- the edit snapshot and the save rule ---------------------------------------------------------------

TEST_F(ManualItem, AnEditIsSavableOnlyWhileSomethingDiffersFromTheOpenedLine) {
  WeighingManualController& c = openEdit(savedLine(10.0));
  EXPECT_FALSE(c.hasEditChanges());
  EXPECT_FALSE(c.isManualWeighingSaveButtonEnabled());
  QSignalSpy rule(&c, &WeighingManualController::saveRuleChanged);
  c.tapDeductionTile(2);
  EXPECT_TRUE(c.hasEditChanges());
  EXPECT_TRUE(c.isManualWeighingSaveButtonEnabled());
  EXPECT_GT(rule.count(), 0);
  c.clearDeductions();
  EXPECT_FALSE(c.isManualWeighingSaveButtonEnabled());
  // Another material of the same unit is a change; one of another unit cannot be picked.
  EXPECT_FALSE(c.canPickProduct(material(8, "PIECE")));
  EXPECT_FALSE(c.canPickProduct(material(7)));
  ASSERT_TRUE(c.canPickProduct(material(8)));
  // changeProduct applies the unit rule itself, so a caller that skipped canPickProduct still
  // cannot move a line weighed in KG to a material sold by the piece.
  c.changeProduct(material(8, "PIECE"));
  EXPECT_EQ(c.product()->materialId, 7);
  c.changeProduct(material(8));
  EXPECT_EQ(c.product()->materialId, 8);
  EXPECT_TRUE(c.isManualWeighingSaveButtonEnabled());
  EXPECT_EQ(c.saveButtonText(), QStringLiteral("แก้ไขรายการ"));
}

struct SaveRuleCase {
  const char* name;
  const char* typed;
  // Unset stands for a page without any camera setting, which is a different input from an
  // explicit false even though both rows expect the same result.
  std::optional<bool> cameraSetting;
  bool wasteBank;
  const char* cameraStatus;
  bool enabled;
};

class ManualItemSaveRule : public ManualItem, public ::testing::WithParamInterface<SaveRuleCase> {};

// For a new line the validation and the button must agree. The camera status is set by hand, so
// the rule is checked without any camera being connected.
TEST_P(ManualItemSaveRule, ANewLineNeedsAWeightAndWithPhotosOnAConnectedCamera) {
  const SaveRuleCase& row = GetParam();
  cameraSetting = row.cameraSetting;
  shop.wasteBank = row.wasteBank;
  WeighingManualController& c = openNew(material(7));
  type(c, QString::fromLatin1(row.typed));
  c.setCameraStatus(QString::fromLatin1(row.cameraStatus));
  EXPECT_EQ(c.validate(), row.enabled);
  EXPECT_EQ(c.isManualWeighingSaveButtonEnabled(), row.enabled);
}

// The first two rows fail on the weight alone, though no camera is needed: a typed "0.00" counts
// as no weight. The last row has the setting off and is still refused, because a waste bank shop
// requires photos whatever the setting says; compare it with WeightWithPhotosOff, which differs
// only in that flag.
INSTANTIATE_TEST_SUITE_P(
    Table, ManualItemSaveRule,
    ::testing::Values(SaveRuleCase{"NoWeight", "", false, false, "Connected", false},
                      SaveRuleCase{"ZeroWeight", "0.00", false, false, "Connected", false},
                      SaveRuleCase{"WeightWithPhotosOff", "5", false, false, "Disconnected", true},
                      SaveRuleCase{"NoSettingsStoreIsOff", "5", std::nullopt, false, "Disconnected", true},
                      SaveRuleCase{"PhotosOnCameraDisconnected", "5", true, false, "Disconnected", false},
                      SaveRuleCase{"PhotosOnCameraConnected", "5", true, false, "Connected", true},
                      SaveRuleCase{"WasteBankLocksPhotosOn", "5", false, true, "Disconnected", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManualItem, AnEditNeedsNoCameraAndTheSaveLabelCountsTheBillsLines) {
  cameraSetting = true;
  Weighing line = savedLine(10.0);
  WeighingManualController& edit = openEdit(line);
  edit.tapDeductionTile(1);
  EXPECT_TRUE(edit.isManualWeighingSaveButtonEnabled());
  // Closed before the next open, which destroys this page and leaves the reference invalid.
  LifecycleAccess::close(edit);

  Report twoLines;
  twoLines.weighing = std::make_shared<WeighingList>(
      WeighingList{std::make_shared<Weighing>(line), std::make_shared<Weighing>(line)});
  // The label counts the lines already on the bill and adds one, so two lines give number 3. It is
  // read from the bill on each call: replacing the report below drops the number on the same open
  // page.
  bill.setCurrentReport(twoLines);
  WeighingManualController& c = openNew(material(7));
  EXPECT_EQ(c.saveButtonText(), QStringLiteral("บันทึกรายการที่ 3"));
  bill.setCurrentReport(Report());
  EXPECT_EQ(c.saveButtonText(), QStringLiteral("บันทึกรายการ"));
}

struct InventoryCase {
  const char* name;
  bool selling;
  bool offline;
  bool staff;
  bool shopFeature;
  bool access;
};

class ManualItemInventory : public ManualItem, public ::testing::WithParamInterface<InventoryCase> {};

// Each refused row changes exactly one input of the first row, so every condition is shown to be
// necessary by itself. A new condition needs its own field here and a row that fails on it alone.
TEST_P(ManualItemInventory, PacksOnlyWhenSellingOnlineWithBothRights) {
  const InventoryCase& row = GetParam();
  shop.offlineMode = row.offline;
  shop.deviceRights.inventoryFeatureStaff = row.staff;
  shop.deviceRights.inventoryFeatureEnabled = row.shopFeature;
  EXPECT_EQ(openNew(material(7), row.selling).checkInventoryAccess(), row.access);
}

INSTANTIATE_TEST_SUITE_P(Table, ManualItemInventory,
                         ::testing::Values(InventoryCase{"SellingWithRights", true, false, true, true, true},
                                           InventoryCase{"BuyingWithRights", false, false, true, true, false},
                                           InventoryCase{"OfflineWithRights", true, true, true, true, false},
                                           InventoryCase{"NoStaffRight", true, false, false, true, false},
                                           InventoryCase{"NoShopRight", true, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- leaving and closing ---------------------------------------------------------------------------------

TEST_F(ManualItem, ANewLineWithoutWeightOrDeductionLeavesAtOnce) {
  WeighingManualController& c = openNew(material(7));
  EXPECT_TRUE(runTask(c, c.confirmExitPage()));
  EXPECT_TRUE(dialogs.opened().empty());
}

// Both a tap outside and an explicit refusal keep the page open; only a confirmed answer returns
// true. The second call ends with false while the first still waits, so a double back cannot stack
// two dialogs.
TEST_F(ManualItem, ATypedWeightAsksOnceAndOnlyConfirmLeaves) {
  WeighingManualController& c = openNew(material(7));
  type(c, QStringLiteral("5"));
  RunningTask<bool> first(c, c.confirmExitPage());
  RunningTask<bool> second(c, c.confirmExitPage());  // a double back
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.ended(); }));
  EXPECT_FALSE(second.wait());
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("CustomConfirm"));
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("คุณต้องการออกจากหน้าจดน้ำหนักใช่หรือไม่ ?"));
  dialogs.finish(QVariant(), DismissReason::TapOutside);
  EXPECT_FALSE(first.wait());

  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(false), DismissReason::Cancel);
  EXPECT_FALSE(runTask(c, c.confirmExitPage()));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  EXPECT_TRUE(runTask(c, c.confirmExitPage()));
  EXPECT_EQ(dialogs.opened().size(), 3u);

  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  // tapBack goes through the same question and then navigates, so it needs an answer of its own.
  // It gives no task to wait for, hence the wait on the navigator's count.
  c.tapBack();
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(RecordingNavigator::Kind::Back) == 1; }));
}

// The typed weight would normally bring up the confirmation. While submitting, the answer is false
// straight away, so the page stays until the save is over.
TEST_F(ManualItem, ASaveInProgressRefusesToLeaveWithoutADialog) {
  WeighingManualController& c = openNew(material(7));
  type(c, QStringLiteral("5"));
  c.setSubmitting(true);
  EXPECT_FALSE(runTask(c, c.confirmExitPage()));
  EXPECT_TRUE(dialogs.opened().empty());
}

// The exit question is narrower than hasEditChanges: a changed material makes the line savable but
// does not hold the user back, while a changed deduction does.
TEST_F(ManualItem, AnEditLeavesWithoutADialogUnlessItsDeductionsChanged) {
  WeighingManualController& c = openEdit(savedLine(10.0));
  c.changeProduct(material(8));
  EXPECT_TRUE(runTask(c, c.confirmExitPage()));
  EXPECT_TRUE(dialogs.opened().empty());
  c.tapDeductionTile(2);
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(false), DismissReason::Cancel);
  EXPECT_FALSE(runTask(c, c.confirmExitPage()));
  EXPECT_EQ(dialogs.opened().size(), 1u);
}

// The two effects of closing come at different times: the key count falls from 3 to 2 within the
// call, while the guard is raised only after the event loop has run. Checking the guard before and
// after pump keeps that order fixed.
TEST_F(ManualItem, ClosingDropsTheNavigatorKeyAndGuardsTheNextPageOnTheNextFrame) {
  shop.navigatorKeys = 3;
  WeighingManualController& c = openNew(material(7));
  LifecycleAccess::close(c);
  EXPECT_EQ(shop.navigatorKeys, 2);
  EXPECT_EQ(shop.openingGuards, 0);
  pump();
  EXPECT_EQ(shop.openingGuards, 1);
}

// ---- the item's cameras: the weighing screen's camera object, composed by the page ------------------------

class ManualItemCameras : public ManualItem {
 protected:
  // A random store name keeps settings written by one case out of the next, and the stores must be
  // ready before anything is written. The photo switch is set twice, in the repository and in the
  // fixture field, because the page receives both; a case that turns photos off has to change both
  // as well.
  void SetUp() override {
    CameraModulesUtils::install(&devices);
    CameraModulesUtils::resetForTests();
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    QCoro::waitFor(settings->setCameraEnabledOnWeigh(true));
    cameraSetting = true;
    cameraDevices = &devices;
  }
  // The order is essential. This class's members, the fake devices among them, are destroyed
  // before the base destructor runs, so the page must be closed and gone here and not left to the
  // base. The global camera access is then detached from the fake, and the settings are released
  // and flushed before their stores are dropped.
  void TearDown() override {
    if (page && !page->isClosed()) LifecycleAccess::close(*page);
    page.reset();
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(nullptr);
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
  }
  static QStringList labels(const QList<Camera>& cameras) {
    QStringList list;
    for (const Camera& c : cameras) list << c.label();
    return list;
  }
  // Created with the fixture, so it already exists when SetUp asks for the repository; TearDown
  // drops it last.
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  FakeDeviceCameras devices;
};

// The stored list names the USB camera first, yet the page lists the built-in one, then the
// network one, then USB, so the order comes from the kind of camera and not from storage. The
// default mark selects n1 even though it is second in the list.
TEST_F(ManualItemCameras, BuiltInThenSavedNetworkThenUsbAndTheSavedDefaultIsConnected) {
  QCoro::waitFor(settings->setCameraSetupCompletedOnWeigh());
  devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Front"),
                                                                          DeviceCameraDescription::Facing::Front)}});
  devices.readCameras();
  // The network camera answers nowhere (a closed port on this computer): the run ends disconnected.
  storedCameras = std::vector<Json>{
      Json{{"id", "u1"}, {"name", "USB B"}, {"fullPath", "USB"}, {"deviceId", "usb-7"}},
      Json{{"id", "n1"}, {"name", "A"}, {"ip", "127.0.0.1"}, {"protocal", "rtsp"}, {"port", "1"}, {"setDefault", true},
           {"sourceType", "ip"}}};
  WeighingManualController& c = openNew(material(7));
  WeighingCameras& cameras = *c.cameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cameras.cameras().isEmpty(); }, 5000));
  EXPECT_EQ(labels(cameras.cameras()), (QStringList{QString::fromUtf8("กล้องเครื่อง"), QStringLiteral("A"), QStringLiteral("USB B")}));
  EXPECT_EQ(cameras.selectedCamera().id, std::optional<QString>(QStringLiteral("n1")));
  // Connecting happens in the background, so the run count is awaited before its outcome is
  // judged. The failed run leaves validation refusing the line, as photos are on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.cameraConnectionRunCount() >= 1; }, 5000));
  EXPECT_FALSE(cameras.isDeviceCameraSource()) << "the network camera's run";
  EXPECT_FALSE(c.isCameraConnectSuccess()) << "photos on, nothing connected yet";
  EXPECT_FALSE(c.validate());
  // Closing does not destroy the page, which stays in the optional, so the cameras reference can
  // still be read afterwards.
  LifecycleAccess::close(c);
  EXPECT_TRUE(cameras.isClosed()) << "the players go with the page";
  EXPECT_EQ(cameras.cameraConnectionStatus(), WeighingCameras::kDisconnected);
}

// Both passes share one settings store. The second pass is asked again, so dismissing the question
// does not mark the setup as completed. The dialog count is compared with the one before each
// pass, because the fake keeps every dialog opened so far.
TEST_F(ManualItemCameras, NothingSavedAndSetUpNotCompletedAsksTheFirstUseQuestionWithoutPermissionForAWasteBank) {
  for (const bool wasteBank : {false, true}) {
    shop.wasteBank = wasteBank;
    const size_t before = dialogs.opened().size();
    dialogs.answer(QStringLiteral("CameraInitialSetup"), QVariant());
    WeighingManualController& c = openNew(material(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().size() == before + 1; }, 5000)) << wasteBank;
    const auto& opened = dialogs.opened().back();
    EXPECT_EQ(opened.name, QStringLiteral("CameraInitialSetup"));
    EXPECT_EQ(opened.arguments.value(QStringLiteral("showPermissionSettings")).toBool(), !wasteBank);
    EXPECT_EQ(c.cameras()->cameraConnectionRunCount(), 0) << "nothing is connected before the answer";
    LifecycleAccess::close(c);
    page.reset();
  }
}

TEST_F(ManualItemCameras, PhotosOffOpenNoCameraAndAskNothing) {
  QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
  cameraSetting = false;
  const size_t before = dialogs.opened().size();
  WeighingManualController& c = openNew(material(7));
  // There is no condition to wait for when nothing should happen, so a longer run of events gives
  // an unwanted dialog or camera the chance to appear.
  pump(20);
  EXPECT_TRUE(c.cameras()->cameras().isEmpty());
  EXPECT_EQ(dialogs.opened().size(), before);
  // With photos off no camera is required, so the check succeeds even though the camera list is
  // empty.
  EXPECT_TRUE(c.isCameraConnectSuccess());
}

}  // namespace
}  // namespace vantora::test
