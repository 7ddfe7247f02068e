// Materials, categories and deductions: fallbacks, defaults, category order, the writers byte for byte,
// the offline snapshots, and the search over a catalogue.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/product_add/services/product_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// The parsed value is dereferenced without a test, so a text given here has to be valid JSON. The
// throwing cases below are valid JSON too: they fail in the model readers, not in the parser.
Json parse(const std::string& text) { return *parseJson(text); }

// One row of the fallback table: a JSON text and the three fields expected from it. The first
// member becomes part of the test's name, so it has to be unique in the table and hold only
// letters, digits or underscores.
struct FallbackCase {
  const char* name;
  const char* json;
  // Unset means the product ends up with no name at all, which differs from an empty name.
  std::optional<QString> name_;
  // Compared exactly, not within a tolerance. This works because the prices used (0.0, 5.0, 10.0,
  // 12.5) have exact binary forms.
  double price;
  std::optional<QString> image;
};
class ProductFallbacks : public ::testing::TestWithParam<FallbackCase> {};
// Each row checks all three fields, so a row about the name also pins a price of 0.0 and no image
// when the JSON gives neither.
TEST_P(ProductFallbacks, Table) {
  const Product p = Product::fromJson(parse(GetParam().json));
  EXPECT_EQ(p.name, GetParam().name_);
  EXPECT_EQ(p.price, GetParam().price);
  EXPECT_EQ(p.image, GetParam().image);
}
// An empty name falls through to materialName, and a null materialPrice falls through to price, so
// {"materialPrice":null,"price":10.0} gives 10.0, while a materialPrice of 12.5 wins over 10.0. A
// trailing {} is an unset image. The lambda turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, ProductFallbacks,
    ::testing::Values(
        FallbackCase{"EmptyNameTakesMaterialName", R"({"name":"","materialName":"PET"})", QStringLiteral("PET"), 0.0, {}},
        FallbackCase{"NullNameNoFallback", R"({"name":null})", std::nullopt, 0.0, {}},
        FallbackCase{"MaterialPriceFirst", R"({"materialPrice":12.5,"price":10.0})", std::nullopt, 12.5, {}},
        FallbackCase{"NullMaterialPrice", R"({"materialPrice":null,"price":10.0})", std::nullopt, 10.0, {}},
        FallbackCase{"WholePriceTaken", R"({"price":5})", std::nullopt, 5.0, {}},
        FallbackCase{"ProductImageFirst", R"({"productImage":"a.png","image":"b.png"})", std::nullopt, 0.0, QStringLiteral("a.png")},
        FallbackCase{"ImageAlone", R"({"image":"b.png"})", std::nullopt, 0.0, QStringLiteral("b.png")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductReader, DefaultsAndCo2) {
  const Product p = Product::fromJson(parse(R"({"id":5,"CO2":2})"));
  // The key is upper case "CO2", and the whole number 2 is accepted for a fractional field.
  EXPECT_EQ(p.co2, 2.0);
  // The text has no vantoMaterialId, so the value 5 comes from id.
  EXPECT_EQ(p.vantoMaterialId, 5);
  EXPECT_FALSE(p.bookmark || p.isSelected || p.requireQC || p.requireWeighInOut);
  EXPECT_EQ(p.sort, 0);
  EXPECT_EQ(p.minimumVolume, 0.0);
  EXPECT_EQ(p.advance, std::nullopt);
  // A number in quotes is refused with an exception instead of being converted.
  EXPECT_THROW(Product::fromJson(parse(R"({"normalPrice":"5"})")), JsonFormatError);
  // Widening goes one way: a whole 5 is taken for a price, but 1.0 is refused for the whole-number
  // field sort.
  EXPECT_THROW(Product::fromJson(parse(R"({"sort":1.0})")), JsonFormatError);
}

// The comparison is on the dumped text, so it pins the key order, the keys written as null, and
// the fraction on doubles: the 285 read from materialPrice comes out as 285.0. A key added,
// dropped or moved in the writer breaks this test.
TEST(ProductWriter, ThirtyKeysGolden) {
  Product p = Product::fromJson(parse(
      R"({"id":101,"materialId":7,"materialName":"ทองแดงเส้นใหญ่","materialPrice":285,"unit":"KG",)"
      R"("productImage":"cu.png","categoryId":1,"categories":"โลหะ","bookmark":true,"normalPrice":285.0,)"
      R"("lowPrice":280.0,"highPrice":290.5,"minimumVolume":5,"sellPrice":310.0,"quantityThreshold":100.0,)"
      R"("requireQC":true,"sort":1,"CO2":3.2})"));
  // Set to differ from id on purpose: the expected text holds "vantoMaterialId":101, so the writer
  // takes id and the 999 never reaches the output.
  p.vantoMaterialId = 999;
  // The flag is written as "isEditPrice":null even when it is true, and is therefore unset after
  // the text is read back.
  p.canEditPrice = true;
  EXPECT_EQ(dumpJson(p.toJson()),
            R"({"id":101,"materialId":7,"name":"ทองแดงเส้นใหญ่","commonName":null,"productNumber":null,"price":285.0,)"
            R"("unit":"KG","image":"cu.png","categoryId":1,"categories":"โลหะ","advance":null,"baseMaterial":null,)"
            R"("circularBin":null,"isSelected":false,"vantoMaterialId":101,"bookmark":true,"minQuantity":null,)"
            R"("minQuantityUnit":null,"branchName":null,"normalPrice":285.0,"lowPrice":280.0,"highPrice":290.5,)"
            R"("minimumVolume":5.0,"sellPrice":310.0,"sort":1,"isEditPrice":null,"requireQC":true,)"
            R"("requireWeighInOut":false,"quantityThreshold":100.0,"CO2":3.2})");
  // The first text used materialName, materialPrice and productImage, but the writer puts out
  // name, price and image. This second read shows that its own output can be read again.
  const Product again = Product::fromJson(p.toJson());
  EXPECT_EQ(again.name, p.name) << "read back through the plain keys";
  EXPECT_EQ(again.image, p.image);
  EXPECT_EQ(again.canEditPrice, std::nullopt);
  EXPECT_EQ(p.copyWith(), p);
}

// Two entries are called "No Categories", one before Paper and one after it. The reader holds them
// back, keeps only the last (id 9, not id 0 with its material), renames it and puts it at the end.
TEST(Catalogue, UncategorisedHeldBackLastAndSnapshot) {
  const auto read = ProductCategoriesResponse::fromJson(parse(
      R"([{"categoryName":"No Categories","categoryId":0,"materialList":[{"id":1}]},)"
      R"({"categoryName":"Paper","categoryId":2},)"
      R"({"categoryName":"No Categories","categoryId":9,"materialList":[]}])"));
  // An assertion, not an expectation, because the lines below index the list.
  ASSERT_EQ(read.productCategories.size(), 2);
  EXPECT_EQ(read.productCategories[0].categoryName, QStringLiteral("Paper"));
  // A missing materialList stays unset, while an empty one stays an empty list. The snapshot keeps
  // the difference: Paper has no such key, the other category has [].
  EXPECT_FALSE(read.productCategories[0].materialList);
  EXPECT_EQ(read.productCategories[1].categoryName, QStringLiteral("ไม่มีหมวด"));
  EXPECT_EQ(read.productCategories[1].categoryId, 9) << "the last one survives";
  const Json snapshot = read.toOfflineModeJson();
  EXPECT_EQ(dumpJson(snapshot), R"([{"categoryName":"Paper","categoryId":2},{"categoryName":"ไม่มีหมวด","categoryId":9,"materialList":[]}])");
  // The snapshot carries the Thai name instead of "No Categories", and reading it has to give an
  // equal catalogue with the same order.
  EXPECT_EQ(ProductCategoriesResponse::fromJson(snapshot), read);
  // A material has to be an object, so the bare 3 is refused; the next line does the same for a
  // catalogue that is not an array.
  EXPECT_THROW(ProductCategoriesResponse::fromJson(parse(R"([{"materialList":[3]}])")), JsonFormatError);
  EXPECT_THROW(ProductCategoriesResponse::fromJson(parse(R"({})")), JsonFormatError);
}

TEST(ProductCategorySearch, CaseThaiAndEmptyLists) {
  const auto catalogue = ProductCategoriesResponse::fromJson(parse(
      R"([{"categoryName":"โลหะ","categoryId":1,"materialList":[{"id":1,"name":"ทองแดง"},{"id":2,"name":"Aluminium Can"}]},)"
      R"({"categoryName":"ว่าง","categoryId":3,"materialList":[]},{"categoryName":"ไม่มี","categoryId":4},)"
      R"({"categoryName":"พลาสติก","categoryId":5,"materialList":[{"id":3,"name":"PET ใส"}]}])"));
  const ProductCategoryService search;
  // An empty search still filters: the category with an empty list and the one with no list drop
  // out, which leaves ids 1 and 5.
  EXPECT_EQ(search.searchProductCategory(QString(), catalogue.productCategories).size(), 2);
  const auto can = search.searchProductCategory(QStringLiteral("aLuMi"), catalogue.productCategories);
  ASSERT_EQ(can.size(), 1);
  // The category comes back cut down to its matching materials: the Thai-named one beside
  // "Aluminium Can" is gone.
  ASSERT_EQ(can[0].materialList->size(), 1);
  EXPECT_EQ(can[0].materialList->at(0).id, 2);
  EXPECT_EQ(search.searchProductCategory(QStringLiteral("ทองแดง"), catalogue.productCategories)[0].categoryId, 1);
  EXPECT_TRUE(search.searchProductCategory(QStringLiteral("zzz"), catalogue.productCategories).isEmpty());
}

TEST(DeductWeight, CountDefaultsWholeVolumeEqualityAndSnapshot) {
  const auto list = DeductWeightResponse::fromJson(
      parse(R"([{"id":1,"name":"ความชื้น","type":"PERCENT","volume":5.0},{"id":2,"name":"ถุง","type":"VOLUME","volume":1,"count":null}])"));
  ASSERT_EQ(list.deductWeights.size(), 2);
  EXPECT_EQ(list.deductWeights[0].count, 0);
  // The whole 1 in the text is read as a double and written back as 1.0 in the snapshot, where the
  // null count also becomes 0.
  EXPECT_EQ(list.deductWeights[1].volume, 1.0);
  EXPECT_EQ(dumpJson(list.toOfflineModeJson()),
            R"([{"id":1,"name":"ความชื้น","type":"PERCENT","volume":5.0,"count":0},)"
            R"({"id":2,"name":"ถุง","type":"VOLUME","volume":1.0,"count":0}])");
  const auto again = DeductWeightResponse::fromJson(list.toOfflineModeJson());
  EXPECT_EQ(again.deductWeights[1].volume, 1.0);
  // The custom entry has a null id, as its dumped text below shows, so two unset ids have to
  // compare equal, while an unset id differs from id 1.
  EXPECT_EQ(DeductWeight::customEntry(), DeductWeight::customEntry());
  EXPECT_FALSE(DeductWeight::customEntry() == list.deductWeights[0]);
  DeductWeight other = list.deductWeights[0];
  other.name = QStringLiteral("อื่น");
  // Only the name was changed and the entries still match, so comparing whole entries cannot
  // reveal a wrong name or volume; those need checks of their own.
  EXPECT_EQ(other, list.deductWeights[0]) << "equal by id";
  EXPECT_EQ(dumpJson(DeductWeight::customEntry().toJson()), R"({"id":null,"name":"กำหนดเอง","type":"กำหนดเอง","volume":null,"count":0})");
  // The count takes whole numbers only, so 1.0 is refused, as sort is for a product.
  EXPECT_THROW(DeductWeight::fromJson(parse(R"({"count":1.0})")), JsonFormatError);
  EXPECT_THROW(DeductWeightResponse::fromJson(parse(R"([1])")), JsonFormatError);
}

}  // namespace
}  // namespace vantora
