// The truck records: what reads, what makes a record unreadable, and the writers' keys byte for byte.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/truck/models/image_result_model.h"
#include "app/modules/truck/models/truck_request_model.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// The text must be valid JSON, because value() is taken without looking at the parse result first.
Json parsed(const char* text) { return parseJson(std::string(text)).value(); }

TEST(TruckRecord, ReadsWithItsDefaultsAndWritesEveryKeyInOrder) {
  // The input mixes a key with a null value, keys left out, and an unknown key holding an array,
  // which must not disturb the reading of the others.
  const TruckResultModel truck = TruckResultModel::fromJson(
      parsed(R"({"id": 7, "fullLicense": "70-1234", "tel": "0812345678", "vanto": null, "unknown": [1]})"));
  EXPECT_EQ(truck.id, 7);
  EXPECT_EQ(truck.weight, 0.0) << "a missing weight reads as 0.0";
  EXPECT_FALSE(truck.vanto) << "a null owner is no owner";
  // The comparison is on text, so key order counts. An unset field is written as null, but an
  // unset "vanto" is left out altogether, and the weight keeps its decimal as 0.0.
  EXPECT_EQ(dumpJson(truck.toJson()),
            R"({"id":7,"name":null,"type":null,"fullLicense":"70-1234","firstLicense":null,"lastLicense":null,)"
            R"("tel":"0812345678","weight":0.0,"province":null,"createdAt":null,"updatedAt":null,"imageId":null,)"
            R"("imageUrl":null,"poLink":null})");
  // An explicit null weight reads like a missing one, and a whole number such as 5200 is accepted
  // and becomes 5200.0.
  EXPECT_EQ(TruckResultModel::fromJson(parsed(R"({"weight": null})")).weight, 0.0);
  EXPECT_EQ(TruckResultModel::fromJson(parsed(R"({"weight": 5200})")).weight, 5200.0);
}

TEST(TruckRecord, AnOwnerIsWrittenWhenPresentAndReadsWithoutCovers) {
  const TruckResultModel truck = TruckResultModel::fromJson(parsed(
      R"({"id": 1, "weight": 1850.5, "vanto": {"id": 4101, "name": "วันทอง", "locationList": [{"locationId": 2, "lat": 13.75, "lng": 100.5}]}})"));
  ASSERT_TRUE(truck.vanto);
  // A missing "covers" becomes an empty list, while locationList is an optional that must be
  // checked before it is dereferenced.
  EXPECT_TRUE(truck.vanto->covers.isEmpty());
  ASSERT_TRUE(truck.vanto->locationList);
  EXPECT_EQ(truck.vanto->locationList->at(0).lat, 13.75);
  const Json written = truck.toJson();
  ASSERT_TRUE(written.contains("vanto"));
  // A location read with three keys is written with five, the missing address and image becoming
  // null, and the empty covers list is written as [].
  EXPECT_EQ(dumpJson(written["vanto"]),
            R"({"firstName":null,"lastName":null,"idCard":null,"province":null,"vantoType":null,"lineId":null,)"
            R"("locationList":[{"locationId":2,"lat":13.75,"lng":100.5,"address":null,"image":null}],"imageUrl":null,)"
            R"("name":"วันทอง","tel":null,"id":4101,"maxLocation":null,"email":null,"status":null,"covers":[],)"
            R"("configByVanto":null,"active":null})");
  const Vanto noLocations = Vanto::fromJson(parsed(R"({"covers": ["a", "b"]})"));
  EXPECT_EQ(noLocations.covers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_FALSE(noLocations.toJson().contains("locationList")) << "an absent list is not written";
}

// The name becomes the last part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
struct UnreadableCase {
  const char* name;
  const char* json;
};

class UnreadableTruck : public ::testing::TestWithParam<UnreadableCase> {};

// The texts are valid JSON, so the exception has to come from fromJson and not from the parser.
TEST_P(UnreadableTruck, RaisesAFormatError) {
  EXPECT_THROW(TruckResultModel::fromJson(parsed(GetParam().json)), JsonFormatError);
}

// Values are not converted between text and number: "7" is no id and 701234 is no licence. One bad
// cover inside the owner makes the whole truck unreadable.
INSTANTIATE_TEST_SUITE_P(Members, UnreadableTruck,
                         ::testing::Values(UnreadableCase{"text_id", R"({"id": "7"})"},
                                           UnreadableCase{"text_weight", R"({"weight": "5200"})"},
                                           UnreadableCase{"number_licence", R"({"fullLicense": 701234})"},
                                           UnreadableCase{"owner_not_object", R"({"vanto": "x"})"},
                                           UnreadableCase{"cover_not_text", R"({"vanto": {"covers": [1]}})"},
                                           UnreadableCase{"not_an_object", R"([1])"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Weight is left unset, so the writers give null until a test assigns one.
TruckRequestModel request() {
  TruckRequestModel r;
  r.id = 9;
  r.firstLicense = QStringLiteral("70");
  r.lastLicense = QStringLiteral("1234");
  r.imageId = 3;
  r.name = QStringLiteral("สมชาย");
  r.province = QStringLiteral("กรุงเทพมหานคร");
  r.tel = QStringLiteral("0812345678");
  r.type = QStringLiteral("รถบรรทุก 6 ล้อ");
  return r;
}

TEST(TruckRequest, CreateHasNoIdEditStartsWithItAndAnEmptyWeightIsNull) {
  TruckRequestModel r = request();
  EXPECT_EQ(dumpJson(r.toJsonCreate()),
            R"({"firstLicense":"70","lastLicense":"1234","imageId":3,"name":"สมชาย","province":"กรุงเทพมหานคร",)"
            R"("tel":"0812345678","type":"รถบรรทุก 6 ล้อ","weight":null})");
  // Zero differs from unset: the key now carries 0.0 where it carried null above.
  r.weight = 0.0;
  EXPECT_EQ(dumpJson(r.toJsonEdit()),
            R"({"id":9,"firstLicense":"70","lastLicense":"1234","imageId":3,"name":"สมชาย","province":"กรุงเทพมหานคร",)"
            R"("tel":"0812345678","type":"รถบรรทุก 6 ล้อ","weight":0.0})");
  // toJson holds the same pairs as toJsonEdit in another order, with imageId before lastLicense
  // and id after name, so swapping the two changes the bytes.
  EXPECT_EQ(dumpJson(r.toJson()),
            R"({"firstLicense":"70","imageId":3,"lastLicense":"1234","name":"สมชาย","id":9,"province":"กรุงเทพมหานคร",)"
            R"("tel":"0812345678","type":"รถบรรทุก 6 ล้อ","weight":0.0})");
}

TEST(ImageResult, AnErrorObjectReadsWithoutUrl) {
  // An error object still reads without an exception, so hasUrl is what tells a stored image from
  // a refusal.
  const ImageResultModel refused = ImageResultModel::fromJson(parsed(R"({"message": "too large"})"));
  EXPECT_FALSE(refused.hasUrl());
  const ImageResultModel stored = ImageResultModel::fromJson(parsed(R"({"id": 5, "url": "http://127.0.0.1/i/5", "createdAt": 1})"));
  EXPECT_TRUE(stored.hasUrl());
  EXPECT_EQ(dumpJson(stored.toJson()),
            R"({"id":5,"uid":null,"name":null,"filename":null,"status":null,"url":"http://127.0.0.1/i/5","createdAt":1,"updatedAt":null})");
}

}  // namespace
}  // namespace vantora
