// The landscape material picker: filtering of the catalogue, the popular-only fallback, the rows the view
// draws and what a tap hands to the host.
#include "app/modules/weighing/controllers/product_search_menu.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vantora::test {
namespace {

// Tests the material picker at two levels: the static filter on a sample catalogue, and a menu
// attached to a host that records its calls. In the menu, the host's catalogue is read and
// filtered into shown materials, these are laid out as header and tile rows, and a tap by index
// goes back to the host as chosen or refused. Each test attaches the host before it searches,
// switches or taps, because the menu has no catalogue until then. This helper and the ones after
// it build the small catalogues, with optional names so that a nameless material can be tested.
Product item(qint64 id, std::optional<QString> name, bool bookmark, const char* unit = "KG") {
  Product p;
  p.materialId = id;
  p.name = std::move(name);
  p.bookmark = bookmark;
  p.unit = QString::fromLatin1(unit);
  return p;
}

// The list is optional, so a category with no list at all can be told apart from one whose list is
// empty; the filter has to cope with both.
ProductCategory category(qint64 id, std::optional<QString> name, std::optional<QList<Product>> materials) {
  ProductCategory c;
  c.categoryId = id;
  c.categoryName = std::move(name);
  c.materialList = std::move(materials);
  return c;
}

// Paper (bookmarked white paper and brown box), plastics (one plain bottle), an empty category, one without
// a material list and a category whose only material has no name.
QList<ProductCategory> shop() {
  // The counts expected further down rest on this data: five materials, of which three are
  // bookmarked (11, 12 and 51). Adding or marking a material here changes them.
  return {
      category(1, QStringLiteral("กระดาษ"),
               QList<Product>{item(11, QStringLiteral("กระดาษขาว"), true), item(12, QStringLiteral("Brown Box"), true),
                              item(13, QStringLiteral("กระดาษรวม"), false)}),
      category(2, QStringLiteral("พลาสติก"), QList<Product>{item(21, QStringLiteral("PET Bottle"), false)}),
      category(3, QStringLiteral("ว่าง"), QList<Product>{}),
      category(4, QStringLiteral("ไม่มีรายการ"), std::nullopt),
      category(5, std::nullopt, QList<Product>{item(51, std::nullopt, true)}),
  };
}

// Category id: material ids, in order.
using ShownIds = std::vector<std::pair<qint64, std::vector<qint64>>>;

// Reduces filtered categories to ids for comparing. It reads each material list without checking,
// so it is meant for the filter's result, where categories without a list have been dropped, and
// not for shop() itself. A missing id becomes -1.
ShownIds shownOf(const QList<ProductCategory>& categories) {
  ShownIds out;
  for (const ProductCategory& c : categories) {
    std::vector<qint64> ids;
    for (const Product& p : *c.materialList) ids.push_back(p.materialId.value_or(-1));
    out.emplace_back(c.categoryId.value_or(-1), ids);
  }
  return out;
}

// One call of the filter with the ids it should leave. An empty expected list means that no
// category is left either.
struct FilterCase {
  const char* what;
  bool popularOnly;
  QString keyword;
  ShownIds expected;
};

class ProductSearchFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ProductSearchFilter, KeepsPassingMaterialsInCatalogueOrder) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(shownOf(ProductSearchMenu::filterCategories(shop(), c.popularOnly, c.keyword)), c.expected) << c.what;
}

// A category with nothing left disappears, so 3 and 4 are missing even from "everything". The
// match ignores case and may start inside a word: "t bot" is found in "PET Bottle". Blanks count,
// so "brown " matches "Brown Box" and "box " does not. The popular switch and the keyword must
// both pass, which hides the unmarked "PET Bottle" in popular mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductSearchFilter,
    ::testing::Values(
        FilterCase{"popular only", true, QString(), {{1, {11, 12}}, {5, {51}}}},
        FilterCase{"everything", false, QString(), {{1, {11, 12, 13}}, {2, {21}}, {5, {51}}}},
        FilterCase{"a Thai word", false, QStringLiteral("กระดาษ"), {{1, {11, 13}}}},
        FilterCase{"lower-case keyword meets upper-case names", false, QStringLiteral("box"), {{1, {12}}}},
        FilterCase{"a substring in the middle", false, QStringLiteral("t bot"), {{2, {21}}}},
        FilterCase{"popular only hides a plain match", true, QStringLiteral("pet"), {}},
        FilterCase{"a trailing blank must be in the name", false, QStringLiteral("box "), {}},
        FilterCase{"a blank inside the name matches", false, QStringLiteral("brown "), {{1, {12}}}},
        FilterCase{"a nameless material matches no keyword", false, QStringLiteral("-"), {}}));

// The filter's result may be changed freely: a price of 99.0 set on a shown material must leave
// the catalogue's copy at 0.0.
TEST(ProductSearchFilterCopies, ChangesToAShownMaterialStayOutOfTheCatalogue) {
  const QList<ProductCategory> catalogue = shop();
  QList<ProductCategory> shown = ProductSearchMenu::filterCategories(catalogue, false, QString());
  (*shown[0].materialList)[0].price = 99.0;
  EXPECT_EQ((*catalogue[0].materialList)[0].price, 0.0);
  EXPECT_EQ(shown[0].categoryName, catalogue[0].categoryName);
  // Index 2 is category 5, since 3 and 4 were filtered out. Its missing name stays missing and
  // isn't turned into an empty string.
  EXPECT_EQ(shown[2].categoryName, std::nullopt);
}

// A host with a catalogue the test sets and an optional unit rule; it records what it is handed.
class MenuHost : public QObject, public ProductSearchHost {
 public:
  // Counts the reads, so a test can tell when the menu fetches the catalogue again and when it
  // works from what it has.
  QList<ProductCategory> productSearchCatalogue() const override {
    ++reads;
    return catalogue;
  }
  // Without a unit rule every material can be selected.
  bool isProductSearchSelectable(const Product& p) const override {
    return !onlyUnit || p.unit == *onlyUnit;
  }
  void onProductSearchSelected(const Product& p) override { chosen.push_back(p.materialId.value_or(-1)); }
  void onProductSearchUnavailableSelected(const Product& p) override { refused.push_back(p.materialId.value_or(-1)); }

  QList<ProductCategory> catalogue = shop();
  std::optional<QString> onlyUnit;
  // Mutable because the catalogue is read through a const method.
  mutable int reads = 0;
  std::vector<qint64> chosen;
  std::vector<qint64> refused;
};

struct MenuState {
  bool popularOnly;
  int materials;
};

// Steps applied to a fresh menu in a fixed order: bookmarks removed if asked, searches typed, then
// the switch turned. An empty flip leaves the switch alone.
struct MenuCase {
  const char* what;
  bool bookmarked;          // whether the shop keeps its bookmarks
  QStringList searches;     // typed one after another
  std::optional<bool> flip;  // the switch turned to this afterwards
  MenuState expected;
};

class ProductSearchMenuStates : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ProductSearchMenuStates, FollowsSearchAndSwitch) {
  const MenuCase& c = GetParam();
  MenuHost host;
  // The bookmarks are cleared before the host is attached, because the menu reads the catalogue at
  // that moment and picks its opening mode from it.
  if (!c.bookmarked)
    for (ProductCategory& cat : host.catalogue)
      if (cat.materialList)
        for (Product& p : *cat.materialList) p.bookmark = false;
  ProductSearchMenu menu;
  menu.setHostObject(&host);
  for (const QString& text : c.searches) menu.setSearchText(text);
  if (c.flip) menu.setPopularOnly(*c.flip);
  EXPECT_EQ(menu.popularOnly(), c.expected.popularOnly) << c.what;
  EXPECT_EQ(menu.materialCount(), c.expected.materials) << c.what;
}

// The fallback to showing everything depends on the catalogue having no bookmarks, not on an empty
// result. With bookmarks, searching "pet" gives 0 materials and the switch stays on, so clearing
// the search returns to the 3 popular ones. Without bookmarks the switch can't stay on, and all 5
// are shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductSearchMenuStates,
    ::testing::Values(
        MenuCase{"opens on the bookmarked materials", true, {}, std::nullopt, {true, 3}},
        MenuCase{"switch off shows every material", true, {}, false, {false, 5}},
        MenuCase{"no bookmarks: opens on all", false, {}, std::nullopt, {false, 5}},
        MenuCase{"no bookmarks: switch on falls back at once", false, {}, true, {false, 5}},
        MenuCase{"a search with no popular match keeps the switch on", true, {QStringLiteral("pet")}, std::nullopt,
                 {true, 0}},
        MenuCase{"clearing that search keeps popular", true, {QStringLiteral("pet"), QString()}, std::nullopt,
                 {true, 3}},
        MenuCase{"upper case typed", true, {QStringLiteral("BROWN")}, std::nullopt, {true, 1}},
        MenuCase{"trailing blank typed", false, {QStringLiteral("brown box ")}, std::nullopt, {false, 0}}));

// Twelve materials fill tile rows of 5, 5 and 2 under their header. The next category starts a new
// row even though the last one has room, which makes six rows in total.
TEST(ProductSearchMenuRows, CategoryBarsThenFiveTilesARow) {
  MenuHost host;
  QList<Product> many;
  for (int i = 0; i < 12; ++i) many << item(100 + i, QStringLiteral("m%1").arg(i), false);
  host.catalogue = {category(7, QStringLiteral("โลหะ"), many), category(8, std::nullopt, QList<Product>{item(200, std::nullopt, false)})};
  ProductSearchMenu menu;
  menu.setHostObject(&host);
  const auto& rows = menu.rowValues();
  ASSERT_EQ(rows.size(), 6u);  // bar, 5, 5, 2, bar, 1
  EXPECT_TRUE(rows[0].isHeader);
  EXPECT_EQ(rows[0].categoryName, QStringLiteral("โลหะ"));
  // first is the position of a row's first tile among the shown materials and doesn't count the
  // header, hence 0, 5 and 10.
  EXPECT_EQ((std::vector<int>{rows[1].first, rows[2].first, rows[3].first}), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ((std::vector<int>{rows[1].count, rows[2].count, rows[3].count}), (std::vector<int>{5, 5, 2}));
  EXPECT_EQ(rows[3].names, (QStringList{QStringLiteral("m10"), QStringLiteral("m11")}));
  EXPECT_TRUE(rows[4].isHeader);
  EXPECT_EQ(rows[4].categoryName, QString());  // a category without name shows an empty bar
  EXPECT_EQ(rows[5].names, QStringList{QStringLiteral("-")});
  EXPECT_EQ(menu.rows()->count(), 6);
}

// choose() takes the position of a material, not of a row: 0 is the KG item although row 0 is the
// header. The PIECE item fails the unit rule and is reported as refused, so the host still hears
// of the tap.
TEST(ProductSearchMenuTaps, SelectableGoesToTheHostTheOtherIsRefused) {
  MenuHost host;
  host.catalogue = {category(1, QStringLiteral("c"),
                             QList<Product>{item(1, QStringLiteral("kg item"), false, "KG"),
                                            item(2, QStringLiteral("piece item"), false, "PIECE")})};
  host.onlyUnit = QStringLiteral("KG");
  ProductSearchMenu menu;
  menu.setHostObject(&host);
  ASSERT_EQ(menu.rowValues().size(), 2u);
  EXPECT_EQ(menu.rowValues()[1].selectable, (QVariantList{true, false}));  // drawn dimmed
  menu.choose(0);
  menu.choose(1);
  menu.choose(2);   // past the end: nothing
  menu.choose(-1);  // nothing
  EXPECT_EQ(host.chosen, std::vector<qint64>{1});
  EXPECT_EQ(host.refused, std::vector<qint64>{2});
}

// Attaching the host reads the catalogue once, and asking for the count doesn't read it again, so
// the removed category still counts and the answer stays 3. Two changes of the search text bring
// the reads to 3.
TEST(ProductSearchMenuCatalogue, ReadAgainOnEveryChangeOnly) {
  MenuHost host;
  ProductSearchMenu menu;
  menu.setHostObject(&host);
  const int atStart = host.reads;
  EXPECT_EQ(atStart, 1);
  host.catalogue.removeFirst();  // not followed until the next change
  EXPECT_EQ(menu.materialCount(), 3);
  menu.setSearchText(QStringLiteral("x"));
  // Clearing the text removes the "x" filter, so the last count shows the effect of the smaller
  // catalogue alone.
  menu.setSearchText(QString());
  EXPECT_EQ(host.reads, 3);
  EXPECT_EQ(menu.materialCount(), 1);  // the nameless bookmarked one is all that is left
}

// The switch is off before and after the call, since there is nothing popular to show. The signal
// must come all the same: a view that has already moved its switch to on would otherwise keep
// showing it there.
TEST(ProductSearchMenuSignals, TheSwitchReportsTheFallback) {
  MenuHost host;
  for (ProductCategory& cat : host.catalogue)
    if (cat.materialList)
      for (Product& p : *cat.materialList) p.bookmark = false;
  ProductSearchMenu menu;
  menu.setHostObject(&host);
  // The spy is attached after the host, so signals from the menu's opening can't satisfy the count
  // below.
  QSignalSpy changes(&menu, &ProductSearchMenu::popularOnlyChanged);
  menu.setPopularOnly(true);
  EXPECT_FALSE(menu.popularOnly());
  EXPECT_GE(changes.count(), 1);  // the view's switch goes back to "ทั้งหมด"
}

}  // namespace
}  // namespace vantora::test
