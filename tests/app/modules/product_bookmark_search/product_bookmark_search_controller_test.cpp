// The material picker: copies of the home's catalogue filtered by the search, the opener's availability
// test, and what a tap on a button hands back.
#include "app/core/dependencies.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/product_bookmark_search/controllers/product_bookmark_search_controller.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

Product material(const char* name, qint64 id) {
  Product p;
  p.name = QString::fromUtf8(name);
  p.id = id;
  p.materialId = id;
  return p;
}

// "category:name,name|category:name" of what the picker shows.
QString shown(const QList<ProductCategory>& categories) {
  // A category without a list prints the same as one with an empty list, "Empty:", so this text
  // cannot tell the two apart.
  QStringList parts;
  for (const ProductCategory& c : categories) {
    QStringList names;
    for (const Product& p : c.materialList.value_or(QList<Product>{})) names << p.name.value_or(QString());
    parts << c.categoryName.value_or(QString()) + QLatin1Char(':') + names.join(QLatin1Char(','));
  }
  return parts.join(QLatin1Char('|'));
}

class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three kinds of category: two materials, one material, and no list at all. The last shows
    // which steps drop categories that have nothing to offer.
    shop.categories = {ProductCategory{QStringLiteral("Paper"), 1, QList<Product>{material("Box", 11), material("News", 12)}},
                       ProductCategory{QStringLiteral("Metal"), 2, QList<Product>{material("Can", 21)}},
                       ProductCategory{QStringLiteral("Empty"), 3, std::nullopt}};
  }
  ProductBookmarkSearchController& open(std::optional<ProductBookmarkSearchArguments> arguments = std::nullopt) {
    // The arguments are optional: without them the picker is opened as by a caller that sets no
    // availability test. Deps, the last member, goes first at the end, while the fakes still
    // exist.
    return *deps.put(new ProductBookmarkSearchController({shop, shop, search, navigation, shop, std::move(arguments)}));
  }
  FakeShopSession shop;
  ProductCategoryService search;
  RecordingNavigator navigation;
  Dependencies deps;
};

TEST_F(Picker, ShowsCopiesOfTheCatalogueAndFiltersThemWithoutTouchingIt) {
  const QList<ProductCategory> before = shop.categories;
  ProductBookmarkSearchController& picker = open();
  // On opening nothing is filtered, so even the category without a list is shown.
  EXPECT_EQ(shown(picker.filteredProductCategories()), QStringLiteral("Paper:Box,News|Metal:Can|Empty:"));
  picker.searchProductMaterial(QStringLiteral("bo"));
  EXPECT_EQ(shown(picker.filteredProductCategories()), QStringLiteral("Paper:Box"));
  // Deleted to empty: every category with a material; the empty one only comes back with a refresh.
  picker.searchProductMaterial(QString());
  EXPECT_EQ(shown(picker.filteredProductCategories()), QStringLiteral("Paper:Box,News|Metal:Can"));
  picker.searchProductMaterial(QStringLiteral("CAN"));
  // Reads the home's catalogue again while "CAN" is still the search, so the fresh copies have to
  // go through the filter again.
  picker.fetchDataBookmark();
  EXPECT_EQ(shown(picker.filteredProductCategories()), QStringLiteral("Metal:Can")) << "a refresh keeps the search";
  EXPECT_EQ(shop.categories, before);
  EXPECT_FALSE(picker.isLoading());
}

TEST_F(Picker, ATapOnAMaterialClosesThePickerWithItAsTheWeighingScreenReadsIt) {
  ProductBookmarkSearchController& picker = open();
  picker.searchProductMaterial(QStringLiteral("news"));
  // The indexes count within the filtered list: after the search for "news", (0, 0) is News and
  // not Box.
  picker.choose(0, 0);
  // Asserted because the next line takes the first recorded argument.
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  const QVariant product = navigation.argumentsOf(Nav::Back).front().toMap().value(QStringLiteral("product"));
  // The map has to carry a real Product value. Without this check, a variant of another type would
  // turn into a default Product in the next line and give a less telling failure.
  ASSERT_TRUE(product.canConvert<Product>());
  EXPECT_EQ(product.value<Product>(), material("News", 12));
  // The filtered list has one category with one material, so position 1 and category 5 are both
  // outside it.
  picker.choose(0, 1);
  picker.choose(5, 0);
  EXPECT_EQ(navigation.count(Nav::Back), 1) << "a tap outside the shown buttons does nothing";
}

struct AvailabilityCase {
  const char* name;
  bool withArguments;
  // Two layers: the outer one says whether a test is set at all, the inner one is what that test
  // answers, which may itself be nothing.
  std::optional<std::optional<bool>> answer;  // none: the arguments carry no test
  bool available;
};
// Makes GoogleTest print the row's name in failures.
void PrintTo(const AvailabilityCase& c, std::ostream* os) { *os << c.name; }

class Availability : public Picker, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(Availability, DecidesWhetherATapChoosesOrGoesToTheOpener) {
  const AvailabilityCase& c = GetParam();
  QStringList refused;
  std::optional<ProductBookmarkSearchArguments> arguments;
  if (c.withArguments) {
    arguments.emplace();
    // The answer is captured by copy; the list of refused names in the next callback is captured
    // by reference, so that the test can read it after the tap.
    if (c.answer) arguments->isAvailable = [answer = *c.answer](const Product&) { return answer; };
    arguments->onUnavailableTap = [&refused](const Product& p) { refused << p.name.value_or(QString()); };
  }
  // The arguments go through a variant and back, the way a route hands them over. An invalid
  // variant stands for a route opened without any.
  ProductBookmarkSearchController& picker = open(ProductBookmarkSearchArguments::fromVariant(
      arguments ? arguments->toVariant() : QVariant()));
  EXPECT_EQ(picker.isMaterialButtonEnabled(material("Can", 21)), c.available);
  // The view's own map has to agree with the method above; position 1 is Metal, whose only
  // material is Can.
  EXPECT_EQ(picker.categories().at(1).toMap().value(QStringLiteral("materials")).toList().at(0).toMap().value(
                QStringLiteral("enabled")).toBool(),
            c.available);
  picker.choose(1, 0);
  // Exactly one thing happens on a tap: either the picker closes, or the opener's callback gets
  // the material.
  EXPECT_EQ(navigation.count(Nav::Back), c.available ? 1 : 0);
  EXPECT_EQ(refused, c.available ? QStringList{} : QStringList{QStringLiteral("Can")});
}

// Only an explicit no blocks a material. std::nullopt leaves the outer layer empty, while
// std::optional<bool>{} sets a test that answers nothing; both leave the button enabled.
INSTANTIATE_TEST_SUITE_P(Picker, Availability,
                         ::testing::Values(AvailabilityCase{"NoArguments", false, std::nullopt, true},
                                           AvailabilityCase{"NoTest", true, std::nullopt, true},
                                           AvailabilityCase{"TestAnswersNothing", true, std::optional<bool>{}, true},
                                           AvailabilityCase{"TestAnswersYes", true, std::optional<bool>{true}, true},
                                           AvailabilityCase{"TestAnswersNo", true, std::optional<bool>{false}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickerArguments, OnlyTheirOwnValueIsRead) {
  EXPECT_FALSE(ProductBookmarkSearchArguments::fromVariant(QVariant()));
  // A plain map is refused even when it uses a matching key name, so the arguments of another
  // route are not mistaken for these.
  EXPECT_FALSE(ProductBookmarkSearchArguments::fromVariant(QVariantMap{{QStringLiteral("isAvailable"), true}}));
  // Arguments with neither callback set are still recognised as the picker's own.
  EXPECT_TRUE(ProductBookmarkSearchArguments::fromVariant(ProductBookmarkSearchArguments{}.toVariant()));
}

}  // namespace
}  // namespace vantora::test
