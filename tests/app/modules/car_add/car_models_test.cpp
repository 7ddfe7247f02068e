// The car record and its page: eight keys written, owner names lost on the round, "kivrauser" checked,
// whole-number weights taken and written back as reals.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/car_add/models/car_search_response.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// The result is dereferenced unchecked, so a text passed here has to be well-formed JSON. The
// refusal cases below are therefore wrong in the kind of a value, not in syntax.
Json parse(const std::string& text) { return *parseJson(text); }

// The comparison is on the dumped text, so it fixes the order of the keys as well as their values.
// A field that was not set is written as null and not left out.
TEST(CarWriter, EightKeysGolden) {
  Car car;
  car.prefix = QStringLiteral("กข");
  EXPECT_EQ(dumpJson(car.toJson()),
            R"({"id":null,"prefix":"กข","digit":null,"province":null,"type":null,"weight":null,"customerId":null,)"
            R"("appUserId":null})");
}

// The reader takes the owner's type, name, phone and grade, but the writer leaves them out. After
// one round only customerId still points to the owner.
TEST(CarReader, OwnerNamesLostOnTheRound) {
  const Car car = Car::fromJson(parse(
      R"({"id":1,"prefix":"1กข","digit":"1234","province":"กรุงเทพมหานคร","type":"WHEEL_4","weight":1500,)"
      R"("customerType":"ORDIRADY","customerName":"นายสมศักดิ์","customerTel":"081","customerGrade":"NORMAL",)"
      R"("customerId":12,"appUserId":null,"kivrauser":null})"));
  EXPECT_EQ(car.weight, 1500.0) << "a whole number is taken";
  // The weight is held as a real, so the 1500 that was read goes out as 1500.0.
  EXPECT_EQ(dumpJson(car.toJson()),
            R"({"id":1,"prefix":"1กข","digit":"1234","province":"กรุงเทพมหานคร","type":"WHEEL_4","weight":1500.0,)"
            R"("customerId":12,"appUserId":null})");
  const Car again = Car::fromJson(car.toJson());
  EXPECT_EQ(again.customerId, 12);
  EXPECT_EQ(again.customerName, std::nullopt);
  EXPECT_EQ(car.listText(), QStringLiteral("1กข 1234 กรุงเทพมหานคร"));
  EXPECT_EQ(car.carNumberText(), QStringLiteral("1กข - 1234 กรุงเทพมหานคร"));
  EXPECT_TRUE(Car{}.isEmpty());
}

TEST(CarReader, WrongKindsFail) {
  // One wrong kind per text: a number for a text key, a text for the weight, a fraction for the
  // whole-number id, a number for the prefix. "kivrauser" is checked although the writer never
  // puts it out.
  for (const char* bad : {R"({"kivrauser":5})", R"({"weight":"1500"})", R"({"id":1.5})", R"({"prefix":1})"})
    EXPECT_THROW(Car::fromJson(parse(bad)), JsonFormatError) << bad;
  EXPECT_NO_THROW(Car::fromJson(parse(R"({"kivrauser":"someone"})")));
}

TEST(CarPage, ContentNullOrMissingIsUnsetAndSnapshotReadsBack) {
  EXPECT_FALSE(CarSearchResponse::fromJson(parse(R"({"content":null})")).content);
  EXPECT_FALSE(CarSearchResponse::fromJson(parse(R"({})")).content);
  const auto page = CarSearchResponse::fromJson(parse(
      R"({"content":[{"id":1,"weight":1500.5},{"id":2,"weight":120}],"totalPages":1,"last":true,"size":2000,"number":0})"));
  // Page keys missing from the input come back as null, and the whole-number weight 120 becomes
  // 120.0 while 1500.5 stays as it is.
  EXPECT_EQ(dumpJson(page.toJson()),
            R"({"content":[{"id":1,"prefix":null,"digit":null,"province":null,"type":null,"weight":1500.5,)"
            R"("customerId":null,"appUserId":null},{"id":2,"prefix":null,"digit":null,"province":null,"type":null,)"
            R"("weight":120.0,"customerId":null,"appUserId":null}],"totalPages":1,"last":true,"totalElements":null,)"
            R"("numberOfElements":null,"first":null,"size":2000,"number":0,"empty":null})");
  // These cars have no owner names, which the writer would drop, so the page survives the round
  // unchanged.
  EXPECT_EQ(CarSearchResponse::fromJson(page.toJson()), page);
  // One bad car fails the whole page; it is not skipped.
  EXPECT_THROW(CarSearchResponse::fromJson(parse(R"({"content":[{"weight":"x"}]})")), JsonFormatError);
}

// The car page's arguments and result, typed or as the map a view writes.
TEST(CarRoute, ArgumentsAndResultReadBackTypedOrFromAMap) {
  CarAddArguments a;
  a.previousRoute = QStringLiteral("/weighing");
  a.needFocusOnFirstEmptySearchResult = true;
  a.searchText = QStringLiteral("56");
  // The variant carries the type itself and not a map, so fromVariant has two forms to tell apart.
  EXPECT_EQ(a.toVariant().metaType(), QMetaType::fromType<CarAddArguments>());
  EXPECT_EQ(CarAddArguments::fromVariant(a.toVariant()), a);
  EXPECT_EQ(CarAddArguments::fromVariant(QVariantMap{{"previousRoute", "/weighing"},
                                                     {"needFocusOnFirstEmptySearchResult", true},
                                                     {"searchText", "56"}}),
            a);
  EXPECT_EQ(CarAddArguments::fromVariant(QVariant()), CarAddArguments{});
  // A missing key leaves the search text unset, which differs from an empty text.
  EXPECT_FALSE(CarAddArguments::fromVariant(QVariantMap{}).searchText.has_value());

  Car car;
  car.digit = QStringLiteral("5678");
  const CarAddResult typed = CarAddResult::fromVariant(CarAddResult{car}.toVariant());
  ASSERT_TRUE(typed.car);
  EXPECT_EQ(*typed.car, car);
  const CarAddResult fromMap = CarAddResult::fromVariant(QVariantMap{{"car", QVariant::fromValue(car)}});
  ASSERT_TRUE(fromMap.car);
  EXPECT_EQ(*fromMap.car, car);
  EXPECT_FALSE(CarAddResult::fromVariant(QVariant()).car);
  // A value under "car" that is not a Car, here a plate text, gives no car instead of an error.
  EXPECT_FALSE(CarAddResult::fromVariant(QVariantMap{{"car", "5678"}}).car);
}

}  // namespace
}  // namespace vantora
