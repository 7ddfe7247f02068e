/*
 * Checks how a material catalogue is grouped for display, how the lines of a bill are counted per
 * material, and how the buy or sell mode changes. Small builders make products, categories and
 * weighing lines, and a helper flattens a grouping into one string so that a whole view, including
 * its order, is compared at once. The opening view and the mode change run from tables of rows,
 * while toggling, searching and counting use plain tests on the same fixtures.
 */
#include "app/modules/weighing_manual_product_search/controllers/catalogue_grouping.h"

#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/weighing.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

// The product id is offset by 1000 so it never equals the material id: material 7 has product id
// 1007. Code that mixed up the two ids would give visibly wrong results.
Product material(qint64 id, const char* name, bool bookmark, const char* categories = "โลหะ") {
  Product p;
  p.id = id + 1000;
  p.materialId = id;
  p.name = QString::fromUtf8(name);
  p.bookmark = bookmark;
  p.categories = QString::fromUtf8(categories);
  return p;
}

ProductCategory category(const char* name, qint64 id, std::optional<QList<Product>> materials) {
  return {QString::fromUtf8(name), id, std::move(materials)};
}

// "category: id id | category: id" of a grouping, to compare a whole view at once.
std::string shape(const QList<ProductCategory>& categories) {
  std::string out;
  for (const ProductCategory& c : categories) {
    if (!out.empty()) out += " | ";
    // The name is written even when the list is missing or empty, so a category left in a view by
    // mistake would show up as "name:" and fail the comparison.
    out += c.categoryName.value_or(QString()).toStdString() + ":";
    // The material id is dereferenced unchecked, so products passed here must have one.
    for (const Product& p : c.materialList.value_or(QList<Product>{})) out += " " + std::to_string(*p.materialId);
  }
  return out;
}

// Materials 1 and 5 carry the uncategorised text and sit before others in their lists, so moving
// them last is visible. Categories 2 and 3 cover an empty list and an absent one; neither appears
// in any expected view.
const QList<ProductCategory> kCatalogue = {
    category("โลหะ", 1, QList<Product>{material(1, "ทองแดง", false, "ไม่มีหมวด"), material(2, "เหล็ก", true),
                                        material(3, "อะลูมิเนียม", false)}),
    category("ว่าง", 2, QList<Product>{}),
    category("ไม่มีรายการ", 3, std::nullopt),
    category("กระดาษ", 4, QList<Product>{material(4, "กล่อง", true), material(5, "ลัง", false, "ไม่มีหมวด"),
                                          material(6, "หนังสือพิมพ์", true)}),
};

struct ViewRow {
  const char* name;
  QList<ProductCategory> catalogue;
  bool popularAsked;
  // Differs from the requested mode when the opening view falls back to showing all.
  bool popularShown;
  const char* shown;
};
// GoogleTest finds this through the namespace of the row type and prints the row name when a case
// fails.
void PrintTo(const ViewRow& row, std::ostream* os) { *os << row.name; }

class CatalogueViews : public ::testing::TestWithParam<ViewRow> {};

TEST_P(CatalogueViews, TheOpeningViewAndItsFallback) {
  const ViewRow& row = GetParam();
  const GroupedCatalogue view = fetchDataBookmark(row.popularAsked, row.catalogue);
  EXPECT_EQ(view.popular, row.popularShown);
  EXPECT_EQ(shape(view.categories), row.shown);
}

const QList<ProductCategory> kNoBookmarks = {
    category("โลหะ", 1, QList<Product>{material(1, "ทองแดง", false), material(2, "เหล็ก", false)})};

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueViews,
    ::testing::Values(
        ViewRow{"popular_keeps_bookmarks_in_catalogue_order", kCatalogue, true, true, "โลหะ: 2 | กระดาษ: 4 6"},
        ViewRow{"all_puts_the_uncategorised_last", kCatalogue, false, false, "โลหะ: 2 3 1 | กระดาษ: 4 6 5"},
        ViewRow{"no_bookmarks_falls_back_to_all", kNoBookmarks, true, false, "โลหะ: 1 2"},
        ViewRow{"empty_catalogue", {}, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the opening view, an explicit toggle does not fall back: the same catalogue that opens as
// "1 2" gives an empty view here.
TEST(CatalogueToggle, APopularViewWithoutBookmarksIsEmptyAfterTheOpening) {
  const ProductCategoryService search;
  EXPECT_EQ(shape(onToggleProductMode(true, kNoBookmarks, QString(), search)), "");
  EXPECT_EQ(shape(onToggleProductMode(false, kNoBookmarks, QString(), search)), "โลหะ: 1 2");
}

TEST(CatalogueSearch, FiltersTheViewByTheTextAsTypedOnACopy) {
  const ProductCategoryService search;
  // Only product names are matched: material 6 has the letter in its categories text but not in
  // its name, and is left out.
  EXPECT_EQ(shape(searchProductMaterial(false, kCatalogue, QStringLiteral("ล"), search)), "โลหะ: 2 3 | กระดาษ: 4 5");
  EXPECT_EQ(shape(searchProductMaterial(true, kCatalogue, QStringLiteral("กล่"), search)), "กระดาษ: 4");
  // An empty search after two filtered ones still returns the full view, uncategorised last, so
  // the earlier calls left the shared catalogue intact.
  EXPECT_EQ(shape(searchProductMaterial(false, kCatalogue, QString(), search)), "โลหะ: 2 3 1 | กระดาษ: 4 6 5");
  // Blanks typed filter by blanks (no name has one); a change of view ignores them.
  EXPECT_EQ(shape(searchProductMaterial(false, kCatalogue, QStringLiteral(" "), search)), "");
  EXPECT_EQ(shape(onToggleProductMode(false, kCatalogue, QStringLiteral(" "), search)), "โลหะ: 2 3 1 | กระดาษ: 4 6 5");
}

std::shared_ptr<Weighing> line(std::optional<qint64> materialId, std::optional<qint64> productMaterialId) {
  auto w = std::make_shared<Weighing>();
  w->materialId = materialId;
  if (productMaterialId) w->product = material(*productMaterialId, "x", false);
  return w;
}

// A line adds one to each distinct id it holds. Material 7 gets 3, from the line with both ids
// equal (counted once) and the two lines with it on one side; the 8 and 9 line adds one to each,
// and the line without ids adds nothing.
TEST(MaterialCounts, ALineCountsForItsOwnIdAndItsMaterials) {
  Report bill;
  EXPECT_TRUE(materialLineCounts(bill).isEmpty());
  bill.weighing = std::make_shared<WeighingList>(
      WeighingList{line(7, 7), line(7, std::nullopt), line(std::nullopt, 7), line(8, 9), line(std::nullopt, std::nullopt)});
  const QHash<qint64, int> counts = materialLineCounts(bill);
  EXPECT_EQ(counts.value(7), 3);
  EXPECT_EQ(counts.value(8), 1);
  EXPECT_EQ(counts.value(9), 1);
  EXPECT_EQ(counts.size(), 3);
}

struct ModeRow {
  const char* name;
  std::optional<const char*> type;  // none: no bill
  int lines;                        // -1: no item list
  bool sellingNow;
  bool sellingAfter;
};
void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

class SellingModeToggle : public ::testing::TestWithParam<ModeRow> {};

TEST_P(SellingModeToggle, ABillWithATypeAndItemsKeepsItsMode) {
  const ModeRow& row = GetParam();
  std::optional<Report> bill;
  if (row.type) {
    bill.emplace();
    // The first dereference gives the text and the second its first character, so an empty string
    // leaves the report type unset.
    bill->reportType = **row.type ? std::optional<QString>(QString::fromUtf8(*row.type)) : std::nullopt;
    if (row.lines >= 0) {
      bill->weighing = std::make_shared<WeighingList>();
      for (int i = 0; i < row.lines; ++i) bill->weighing->append(line(1, 1));
    }
  }
  // The expected mode follows the bill's type when it has lines or no list at all, even if the
  // current mode differs. An empty list, no type or no bill flips the current mode.
  const bool after = nextSellingMode(bill, row.sellingNow);
  EXPECT_EQ(after, row.sellingAfter);
  EXPECT_EQ(manualPrimaryColor(after).rgba(), after ? 0xFF77A1C7u : 0xFF324C7Bu);
}

// Zero lines and -1 give different outcomes: a SELL bill with an empty list flips from sell to
// buy, while one without a list goes to sell.
INSTANTIATE_TEST_SUITE_P(
    Rows, SellingModeToggle,
    ::testing::Values(ModeRow{"sell_bill_with_items_keeps_sell", "SELL", 2, true, true},
                      ModeRow{"sell_bill_with_items_from_buy", "SELL", 1, false, true},
                      ModeRow{"buy_bill_with_items_keeps_buy", "BUY", 1, false, false},
                      ModeRow{"sell_bill_without_items_flips", "SELL", 0, true, false},
                      ModeRow{"typed_bill_without_list_keeps", "SELL", -1, false, true},
                      ModeRow{"untyped_bill_flips", "", 3, false, true},
                      ModeRow{"no_bill_flips", std::nullopt, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
