// The stock packs of a sell load: which bills query them, which packs are offered and ticked, the totals,
// the pack page's working choice and overlapping loads.
#include "app/modules/inventory/models/inventory_data.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "support/stub_inventory_service.h"
#include "weighing_fixture.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QTimer>

#include <map>
#include <stdexcept>

namespace vantora::test {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

PackProductDetailResponses pack(qint64 id, const char* status, std::optional<double> volume, const char* type = "SACK") {
  PackProductDetailResponses p;
  p.id = id;
  p.type = QString::fromLatin1(type);
  p.volume = volume;
  if (status) p.status = QString::fromLatin1(status);
  p.remark = QStringLiteral("กอง %1").arg(id);
  p.createdAt = 1715000000000;  // 6 May 2024
  return p;
}

InventoryPackDetailResultModel detail(QList<PackProductDetailResponses> packs) {
  InventoryPackDetailResultModel d;
  d.totalVolume = 5000.0;
  d.packVolume = 0.0;
  d.subVolume = 5000.0;
  d.packCount = static_cast<double>(packs.size());
  d.packProductDetailResponses = std::move(packs);
  return d;
}

// Answers per material id; a material in `held` answers only when `release` runs.
class FakeInventory final : public StubInventoryService {
 public:
  QCoro::Task<Result<InventoryPackDetailResultModel>> getInventoryPackById(qint64 productId) override {
    asked.push_back(productId);
    if (held.contains(productId)) {
      auto gate = std::make_shared<QTimer>();
      gate->setSingleShot(true);
      gates[productId] = gate;
      co_await qCoro(gate.get(), &QTimer::timeout);
    }
    if (unreadableRefusal)
      co_return Result<InventoryPackDetailResultModel>::failure(ResultStatus::BadBody, 500, QStringLiteral("unreadable body"));
    InventoryPackDetailResultModel answer = answers[productId];  // a copy: the task moves what it returns
    co_return Result<InventoryPackDetailResultModel>::success(std::move(answer), 200);
  }
  void release(qint64 productId) {
    gates.at(productId)->start(0);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::vector<qint64> asked;
  std::map<qint64, InventoryPackDetailResultModel> answers;
  std::set<qint64> held;
  std::map<qint64, std::shared_ptr<QTimer>> gates;
  bool unreadableRefusal = false;  // a refusal whose body is no record
};

std::shared_ptr<Weighing> item(qint64 materialId, QList<qint64> packIds = {}) {
  auto line = std::make_shared<Weighing>();
  line->product = material(materialId);
  line->materialId = materialId;
  line->materialName = QStringLiteral("วัสดุ %1").arg(materialId);
  line->unit = QStringLiteral("KG");
  line->packProductIds = std::make_shared<QList<qint64>>(packIds);
  return line;
}

class Packs : public WeighingFixture {
 protected:
  WeighingController& openWith(ReportWeighType type, bool selling, std::shared_ptr<Weighing> line) {
    home.weighType = type;
    auto s = services();
    s.inventoryService = [this] { return &inventory; };
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    Report bill = controller->currentReport();
    bill.weighing = std::make_shared<WeighingList>(WeighingList{std::move(line)});
    controller->setCurrentReport(bill);
    controller->setCurrentWeighingItemIndex(1);
    controller->setIsSellingMode(selling);
    return *controller;
  }
  void fetch(WeighingController& w) {
    auto task = w.fetchPackIfSellingEnabled();
    QCoreApplication::processEvents();
  }
  static QList<qint64> idsOf(const std::vector<PackProductDetailResponses>& packs) {
    QList<qint64> ids;
    for (const auto& p : packs) ids.append(p.id.value_or(-1));
    return ids;
  }
  int dialogsWith(const QString& text) const {
    int n = 0;
    for (const auto& opened : dialogs.opened())
      for (const QVariant& value : opened.arguments) n += value.toString() == text;
    return n;
  }

  FakeInventory inventory;
};

struct PackOfferCase {
  const char* name;
  ReportWeighType type;
  bool selling;
  bool queried;
};

class PackOffer : public Packs, public ::testing::WithParamInterface<PackOfferCase> {};

TEST_P(PackOffer, OnlySellLoadsWeighedInOrOutQueryThePacks) {
  const PackOfferCase& c = GetParam();
  inventory.answers[507] = detail({pack(1, "ACTIVE", 10.0)});
  WeighingController& w = openWith(c.type, c.selling, item(7));
  w.setPackTotalText(QStringLiteral("stale"));
  fetch(w);
  EXPECT_EQ(inventory.asked.size(), c.queried ? 1u : 0u);
  if (c.queried) {
    EXPECT_EQ(inventory.asked.front(), 507);
    EXPECT_EQ(idsOf(w.packProducts()), QList<qint64>{1});
    EXPECT_EQ(w.packTotalText(), QStringLiteral("0.00"));
  } else {
    EXPECT_TRUE(w.packProducts().empty());
    EXPECT_TRUE(w.packTotalText().isEmpty());
  }
}

using T = ReportWeighType;
INSTANTIATE_TEST_SUITE_P(
    Table, PackOffer,
    ::testing::Values(PackOfferCase{"sell_in", T::IN, true, true}, PackOfferCase{"sell_in_out_only", T::IN_OUT_ONLY, true, true},
                      PackOfferCase{"sell_out", T::OUT, true, true}, PackOfferCase{"sell_one_time", T::ONE_TIME, true, false},
                      PackOfferCase{"sell_in_out", T::IN_OUT, true, false}, PackOfferCase{"buy_in", T::IN, false, false},
                      PackOfferCase{"buy_out", T::OUT, false, false}, PackOfferCase{"buy_in_out_only", T::IN_OUT_ONLY, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Packs, SellableStatusesAreKeptInAnyCaseAndAWeighOutComesBackTicked) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 1000.0), pack(2, "active", std::nullopt), pack(3, "PENDING", 34.5),
                                   pack(4, "SOLD", 99.0), pack(5, "Sold", 1.0)});
  WeighingController& w = openWith(T::OUT, true, item(7, {2, 3, 4}));
  fetch(w);
  EXPECT_EQ(idsOf(w.packProducts()), (QList<qint64>{1, 2, 3}));
  // The sold pack 4 is gone even though the weigh-in had it; the volume-less pack counts 0.
  EXPECT_EQ(w.getCheckedPackProductIds(), (QList<qint64>{2, 3}));
  EXPECT_EQ(w.packTotalText(), QStringLiteral("34.50"));
  EXPECT_FALSE(w.isInventoryPackLoaded());
}

TEST_F(Packs, AnItemWithoutMaterialAsksNothingAndDropsAnOlderLoad) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 5.0)});
  inventory.held = {507};
  WeighingController& w = openWith(T::IN, true, item(7));
  fetch(w);
  auto bare = std::make_shared<Weighing>();
  Report bill = w.currentReport();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{bare});
  w.setCurrentReport(bill);
  fetch(w);
  EXPECT_EQ(inventory.asked.size(), 1u);
  EXPECT_FALSE(w.isInventoryPackLoaded());
  inventory.release(507);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(Packs, AWeighInStartsWithNothingTicked) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 5.0), pack(2, "ACTIVE", 6.0)});
  WeighingController& w = openWith(T::IN, true, item(7, {1, 2}));
  fetch(w);
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
}

TEST_F(Packs, ThePageCommitsOnlyOnSelectAndWarnsWhenNothingIsTicked) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 1000.0), pack(2, "ACTIVE", 234.5), pack(3, "PENDING", 7.0)});
  WeighingController& w = openWith(T::IN, true, item(7));
  fetch(w);

  // Nothing ticked: the warning, the page stays, nothing changes.
  w.initTemp();
  w.saveSelection();
  EXPECT_EQ(dialogsWith(utf8("กรุณาเลือกแพ็คก่อนบันทึก")), 1);
  EXPECT_EQ(dialogsWith(utf8("แจ้งเตือน")), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 0);

  // A pending pack cannot be toggled; ticking and leaving by back keeps the committed choice.
  w.tapPackPageRow(2);
  EXPECT_FALSE(w.tempPackProducts()[2].isChecked);
  w.tapPackPageRow(0);
  EXPECT_TRUE(w.hasTickedTempPack());
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0.00"));

  // Opening again starts from the committed choice.
  w.initTemp();
  EXPECT_FALSE(w.hasTickedTempPack());
  w.tapPackPageRow(0);
  w.tapPackPageRow(1);
  w.saveSelection();
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(w.packTotalText(), QStringLiteral("1,234.50"));
  EXPECT_EQ(w.getCheckedPackProductIds(), (QList<qint64>{1, 2}));
  EXPECT_TRUE(w.tempPackProducts().empty());

  // Unticking every pack on the page and selecting warns and keeps the earlier choice.
  w.initTemp();
  w.tapPackPageRow(0);
  w.tapPackPageRow(1);
  w.saveSelection();
  EXPECT_EQ(dialogsWith(utf8("กรุณาเลือกแพ็คก่อนบันทึก")), 2);
  EXPECT_EQ(w.getCheckedPackProductIds(), (QList<qint64>{1, 2}));

  w.uncheckAllPack();
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0.00"));
}

TEST_F(Packs, ThePageRowsShowDateTypeVolumeAndLockedPacksOnly) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 1234.0, "sack"), pack(2, "PENDING", 2.25, "zzz")});
  WeighingController& w = openWith(T::IN, true, item(7));
  fetch(w);
  w.initTemp();
  const auto& rows = w.packPageRows();
  ASSERT_EQ(rows.count(), 2);
  EXPECT_EQ(rows.at(0).dateText, QStringLiteral("6/05/2567"));
  EXPECT_TRUE(rows.at(0).iconPath.endsWith(QLatin1String("inventory4_ic.svg")));
  EXPECT_TRUE(rows.at(1).iconPath.endsWith(QLatin1String("inventory5_ic.svg")));
  EXPECT_EQ(rows.at(0).volumeText, utf8("1,234 กิโลกรัม"));
  EXPECT_EQ(rows.at(1).volumeText, utf8("2.25 กิโลกรัม"));
  EXPECT_TRUE(rows.at(1).pending);
  EXPECT_EQ(w.packPageTitle(), utf8("เลือกแพ็ค วัสดุ 7"));

  w.tapPackPageRow(0);
  w.lockedPackIds = {1};
  w.initTemp();  // the committed choice has nothing ticked: a locked list shows nothing
  EXPECT_EQ(rows.count(), 0);
  w.lockedPackIds.clear();
  w.initTemp();
  w.tapPackPageRow(0);
  w.lockedPackIds = {1};
  w.onCheckboxChangePack(0, true);  // the row list follows the working choice
  ASSERT_EQ(rows.count(), 1);
  w.tapPackPageRow(0);  // locked: no tap changes anything
  EXPECT_TRUE(w.tempPackProducts()[0].isChecked);
}

TEST_F(Packs, NoPackDataShowsTheServersMessageOnceAndAFailureShowsNothing) {
  InventoryPackDetailResultModel none;
  none.message = utf8("ไม่พบข้อมูลแพ็ค");
  inventory.answers[507] = none;
  WeighingController& w = openWith(T::IN, true, item(7));
  fetch(w);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_TRUE(w.packTotalText().isEmpty());
  EXPECT_EQ(dialogsWith(utf8("ไม่พบข้อมูลแพ็ค")), 1);
  ASSERT_TRUE(w.inventoryPackDetail());
  EXPECT_EQ(w.inventoryPackDetail()->totalVolume, 0.0);
  EXPECT_FALSE(w.inventoryPackDetail()->message);

  // A pack without a status is an unreadable answer: no packs, totals 0, no message.
  inventory.answers[507] = detail({pack(1, "ACTIVE", 3.0), pack(2, nullptr, 4.0)});
  fetch(w);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_EQ(w.inventoryPackDetail()->packCount, 0.0);
  EXPECT_EQ(dialogs.opened().size(), 1u);

  inventory.unreadableRefusal = true;
  fetch(w);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_EQ(w.inventoryPackDetail()->subVolume, 0.0);
  EXPECT_EQ(dialogs.opened().size(), 1u);
  EXPECT_FALSE(w.isInventoryPackLoaded());
}

TEST_F(Packs, OnlyTheNewestLoadReachesTheListsAndEndsTheLoadingFlag) {
  inventory.answers[507] = detail({pack(1, "ACTIVE", 1.0)});
  inventory.answers[508] = detail({pack(2, "ACTIVE", 2.0), pack(3, "ACTIVE", 3.0)});
  inventory.held = {507, 508};
  WeighingController& w = openWith(T::IN, true, item(7));
  QSignalSpy flag(&w, &WeighingController::isInventoryPackLoadedChanged);
  fetch(w);
  Report bill = w.currentReport();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(8)});
  w.setCurrentReport(bill);
  fetch(w);
  ASSERT_EQ(inventory.asked, (std::vector<qint64>{507, 508}));

  // The older answer arrives first: dropped, still loading.
  inventory.release(507);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_TRUE(w.isInventoryPackLoaded());
  inventory.release(508);
  EXPECT_EQ(idsOf(w.packProducts()), (QList<qint64>{2, 3}));
  EXPECT_FALSE(w.isInventoryPackLoaded());
  EXPECT_EQ(flag.count(), 2);  // set once, cleared once

  // The older answer arriving last changes nothing either.
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(7)});
  w.setCurrentReport(bill);
  fetch(w);
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(8)});
  w.setCurrentReport(bill);
  fetch(w);
  ASSERT_EQ(inventory.asked.size(), 4u);
  inventory.release(508);
  EXPECT_EQ(idsOf(w.packProducts()), (QList<qint64>{2, 3}));
  inventory.release(507);
  EXPECT_EQ(idsOf(w.packProducts()), (QList<qint64>{2, 3}));
  EXPECT_FALSE(w.isInventoryPackLoaded());
}

TEST_F(Packs, ASavedLinesPackTotalIsInCurrencyStyle) {
  WeighingController& w = openWith(T::OUT, false, item(7));
  const auto total = [&](std::initializer_list<std::optional<double>> volumes) {
    auto list = std::make_shared<QList<PackProductIds>>();
    for (const auto& v : volumes) {
      PackProductIds p;
      p.id = 1;
      if (v) p.volume = WireNumber{*v, false};
      list->append(p);
    }
    w.calculateTotalPack(list);
    return w.packTotalText();
  };
  EXPECT_EQ(total({1000.0, 234.0}), QStringLiteral("1,234"));
  EXPECT_EQ(total({1000.0, 234.5}), QStringLiteral("1,234.50"));
  EXPECT_EQ(total({std::nullopt, 2.0}), QStringLiteral("2"));
  w.calculateTotalPack(nullptr);
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0"));
}

TEST(PackTypes, KeysMatchIgnoringCaseAndUnknownKeysAreABigBag) {
  const auto& list = InventoryData::typeList();
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front().key, QStringLiteral("bulk_car"));
  EXPECT_EQ(list.back().key, QStringLiteral("horizontal_compression"));
  for (const char* key : {"SACK", "sack", "Sack"}) EXPECT_EQ(WeighingController::convertInventoryType(QString::fromLatin1(key)).key, QStringLiteral("sack")) << key;
  for (const char* key : {"zzz", ""}) EXPECT_EQ(WeighingController::convertInventoryType(QString::fromLatin1(key)).key, QStringLiteral("big_bag")) << key;
  EXPECT_EQ(WeighingController::convertInventoryType(QStringLiteral("BIG_BAG")).th, QString::fromUtf8("ใส่ถุงบิ๊กแบค"));

  const std::vector<ItemModel> noBigBag{list[0], list[1]};
  EXPECT_EQ(InventoryData::findType(noBigBag, QStringLiteral("zzz")).key, QStringLiteral("bulk_car"));
  try {
    InventoryData::findType({}, QStringLiteral("sack"));
    FAIL() << "an empty list must raise";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "InventoryData.typeList is empty.");
  }
}

TEST(PackUnits, UnitNamesAreExactAndLabelsFollowTheTable) {
  const struct {
    const char* name;
    bool full;
    const char* label;
  } cases[] = {{"KG", true, "กิโลกรัม"}, {"KG", false, "กก."}, {"PIECE", true, "ชิ้น"}, {"BOX", false, "ลัง"},
               {"LITER", true, "ลิตร"}, {"LITRE", false, "ลิตร"}, {"liter", true, "หน่วย"}, {"OTHER", false, "หน่วย"},
               {"kg", true, "หน่วย"}};
  for (const auto& c : cases)
    EXPECT_EQ(WeighingController::convertUnitType(getUnitTypeByName(QString::fromLatin1(c.name)), c.full),
              QString::fromUtf8(c.label))
        << c.name << " " << c.full;
}

}  // namespace
}  // namespace vantora::test
