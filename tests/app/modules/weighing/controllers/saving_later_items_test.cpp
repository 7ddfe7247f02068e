// A later item of a one-time bill and the lines saved before it: a manager's price for the new item
// re-prices the lines of its material only, and a later line of the same material leaves the earlier
// lines' deductions as they were weighed. Checked on screen and in what the simulator stores.
#include "saving_fixture.h"

namespace vantora::test {
namespace {

struct Line {
  qint64 material;
  double kg;
  double dirtPercent;  // 0: no deduction
};

struct LaterItemCase {
  const char* name;
  const char* pricingType;  // the branch's rule; "" for none
  std::vector<Line> earlier;
  Line later;
  std::optional<double> managerPrice;  // given to the later item before its save
};

void PrintTo(const LaterItemCase& c, std::ostream* os) { *os << c.name; }

struct Shown {
  double price;
  QString deductName;
  double deductVolume;
};

class LaterItemKeepsEarlierLines : public SavingFixture, public ::testing::WithParamInterface<LaterItemCase> {
 protected:
  void put(const Line& line) {
    controller->setSelectedMaterialForCurrentWeighingItem(metal(line.material));
    if (line.dirtPercent > 0) {
      DeductWeight dirt;
      dirt.name = QStringLiteral("ดิน");
      dirt.type = QStringLiteral("PERCENT");
      dirt.volume = line.dirtPercent;
      dirt.count = 1;
      controller->weightDeductions()->addCurrentWeightDeduction(dirt);
    }
    weigh(line.kg);
  }
  std::vector<Shown> onScreen(std::size_t count) const {
    std::vector<Shown> lines;
    for (std::size_t i = 0; i < count; ++i) {
      const Weighing& item = *controller->currentReport().weighing->at(static_cast<qsizetype>(i));
      lines.push_back({item.price.value_or(-1), item.deductName.value_or(QString()), item.deductVolume.value_or(-1)});
    }
    return lines;
  }
  std::vector<Shown> onServer() {
    std::vector<Shown> lines;
    for (const Json& row : rows("SELECT price, deduct_name, deduct_volume FROM sim_bill_lines WHERE deleted = 0 ORDER BY position"))
      lines.push_back({row["price"].get<double>(),
                       row["deduct_name"].is_string() ? QString::fromStdString(row["deduct_name"].get<std::string>()) : QString(),
                       row["deduct_volume"].get<double>()});
    return lines;
  }
};

TEST_P(LaterItemKeepsEarlierLines, OnScreenAndOnTheServer) {
  const LaterItemCase& c = GetParam();
  if (*c.pricingType) saving.branch->pricingType = QString::fromLatin1(c.pricingType);
  WeighingController& w = openSaving();
  for (const Line& line : c.earlier) {
    put(line);
    press();
  }
  const std::size_t n = c.earlier.size();
  ASSERT_EQ(w.weighingItemCount(), static_cast<int>(n + 1));
  const std::vector<Shown> shownBefore = onScreen(n);
  const std::vector<Shown> storedBefore = onServer();
  ASSERT_EQ(storedBefore.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(shownBefore[i].price, 0.0);
    EXPECT_EQ(shownBefore[i].deductName.isEmpty(), c.earlier[i].dirtPercent == 0) << "the line's own deduction text";
    EXPECT_DOUBLE_EQ(storedBefore[i].price, shownBefore[i].price);
  }

  put(c.later);
  if (c.managerPrice) ASSERT_TRUE(w.unitPrices()->savePriceOfChangePriceDialog(QString::number(*c.managerPrice)));
  press();
  ASSERT_EQ(w.weighingItemCount(), static_cast<int>(n + 2));

  const std::vector<Shown> shown = onScreen(n + 1);
  const std::vector<Shown> stored = onServer();
  ASSERT_EQ(stored.size(), n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    // A manager's price goes to every line of its material; every other line keeps its price.
    const bool repriced = c.managerPrice && c.earlier[i].material == c.later.material;
    const double price = repriced ? *c.managerPrice : shownBefore[i].price;
    EXPECT_DOUBLE_EQ(shown[i].price, price) << "on screen";
    EXPECT_DOUBLE_EQ(stored[i].price, price) << "on the server";
    EXPECT_EQ(shown[i].deductName, shownBefore[i].deductName) << "on screen";
    EXPECT_DOUBLE_EQ(shown[i].deductVolume, shownBefore[i].deductVolume) << "on screen";
    EXPECT_EQ(stored[i].deductName, storedBefore[i].deductName) << "on the server";
    EXPECT_DOUBLE_EQ(stored[i].deductVolume, storedBefore[i].deductVolume) << "on the server";
  }
  // The new line is stored with its own price and deduction.
  EXPECT_DOUBLE_EQ(stored[n].price, shown[n].price);
  EXPECT_EQ(stored[n].deductName, shown[n].deductName);
  if (c.managerPrice) EXPECT_DOUBLE_EQ(shown[n].price, *c.managerPrice);

  // The issued bill sends the same prices and deductions again.
  ASSERT_TRUE(await(w._editWeighingTransaction(0.0, true)));
  const std::vector<Shown> issued = onServer();
  ASSERT_EQ(issued.size(), n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(issued[i].price, stored[i].price);
    EXPECT_EQ(issued[i].deductName, stored[i].deductName);
    EXPECT_DOUBLE_EQ(issued[i].deductVolume, stored[i].deductVolume);
  }
}

// Materials 1 and 2 are priced 10.00 by the normal rule (8.00 below 50 kg on a low-price branch).
INSTANTIATE_TEST_SUITE_P(
    ManagerPriceForANewItem, LaterItemKeepsEarlierLines,
    ::testing::Values(
        LaterItemCase{"OfTheFirstLinesMaterial", "", {{1, 10.0, 7.0}, {2, 20.0, 5.0}}, {1, 15.0, 0.0}, 18.5},
        LaterItemCase{"OfTheSecondLinesMaterial", "", {{1, 10.0, 7.0}, {2, 20.0, 0.0}}, {2, 15.0, 3.0}, 18.5},
        LaterItemCase{"OfAThirdMaterial", "", {{1, 10.0, 7.0}, {2, 20.0, 5.0}}, {3, 15.0, 0.0}, 18.5},
        LaterItemCase{"OnACustomerPricedBranch", "CUSTOMER", {{1, 10.0, 7.0}, {2, 20.0, 5.0}}, {3, 15.0, 2.0}, 22.0},
        LaterItemCase{"OnALowPriceBranch", "LOW_PRICE", {{1, 60.0, 7.0}, {2, 20.0, 5.0}}, {1, 15.0, 0.0}, 18.5}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ALaterLineOfTheSameMaterial, LaterItemKeepsEarlierLines,
    ::testing::Values(
        LaterItemCase{"WithAnotherDeduction", "", {{1, 10.0, 7.0}}, {1, 15.0, 3.0}, std::nullopt},
        LaterItemCase{"WithoutADeduction", "", {{1, 10.0, 7.0}}, {1, 15.0, 0.0}, std::nullopt},
        LaterItemCase{"AfterALineWithoutADeduction", "", {{1, 10.0, 0.0}}, {1, 15.0, 4.0}, std::nullopt},
        LaterItemCase{"BetweenLinesOfTwoMaterials", "", {{1, 10.0, 7.0}, {2, 20.0, 5.0}}, {1, 15.0, 2.0}, std::nullopt},
        LaterItemCase{"OnALowPriceBranch", "LOW_PRICE", {{1, 10.0, 7.0}, {1, 70.0, 5.0}}, {1, 15.0, 2.0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
