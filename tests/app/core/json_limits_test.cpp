// Limits of the JSON layer: nesting depth, integers beyond 64 bits, objects with many keys, const lookups of
// missing keys.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace vantora {
namespace {

// `depth` containers nested: [[...[1]...]] or {"a":{"a":...null}}.
std::string nested(size_t depth, bool objects) {
  std::string text;
  text.reserve(depth * 6);
  for (size_t i = 0; i < depth; ++i) text += objects ? R"({"a":)" : "[";
  text += objects ? "null" : "1";
  for (size_t i = 0; i < depth; ++i) text += objects ? '}' : ']';
  return text;
}

struct DepthCase {
  const char* name;
  std::string text;
  bool accepted;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, DeeperThanTheBoundIsMalformed) {
  const auto parsed = parseJson(GetParam().text);
  ASSERT_EQ(parsed.has_value(), GetParam().accepted);
  if (parsed) {
    // What overflowed the stack before: a copy, a comparison and a print of the whole value.
    const Json copy = *parsed;
    EXPECT_EQ(copy, *parsed);
    EXPECT_EQ(dumpJson(copy), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonDepth,
    ::testing::Values(DepthCase{"Arrays512", nested(512, false), true},
                      DepthCase{"Arrays513", nested(513, false), false},
                      DepthCase{"Objects512", nested(512, true), true},
                      DepthCase{"Objects513", nested(513, true), false},
                      DepthCase{"Arrays100000", nested(100000, false), false},
                      DepthCase{"Objects100000", nested(100000, true), false},
                      DepthCase{"DeepInsideARecord", R"({"message":"x","data":)" + nested(60000, false) + "}", false},
                      // Brackets inside a text are not nesting.
                      DepthCase{"BracketsInText", "[\"" + std::string(100000, '[') + "\"]", true},
                      // Siblings do not add up: 600 arrays side by side, each 500 deep.
                      DepthCase{"WideNotDeep", [] {
                                  std::string t = "[";
                                  for (int i = 0; i < 600; ++i) t += (i ? "," : "") + nested(500, false);
                                  return t + "]";
                                }(),
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDepth, StillRefusesBrokenAndTrailingText) {
  EXPECT_FALSE(parseJson(std::string(R"({"a":1} x)")).has_value());
  EXPECT_FALSE(parseJson(std::string(R"({"a":)")).has_value());
  EXPECT_FALSE(parseJson(std::string("")).has_value());
  EXPECT_FALSE(parseJson(std::string(nested(100000, false), 0, 300000)).has_value());  // unterminated
}

// ---- integers: every integer read is a qint64; what does not fit is out of range ---------------------------

struct IntegerCase {
  const char* text;
  bool integer;         // read as an integer at all
  qint64 value;         // when integer
};
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.text; }

class JsonWideIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(JsonWideIntegers, BeyondSigned64BitsIsOutOfRange) {
  const IntegerCase& c = GetParam();
  const auto parsed = parseJson(std::string(R"({"id":)") + c.text + "}");
  ASSERT_TRUE(parsed.has_value());
  const Json& id = (*parsed)["id"];
  EXPECT_EQ(id.is_number_integer(), c.integer);
  EXPECT_TRUE(id.is_number());
  if (c.integer) {
    EXPECT_EQ(json_read::optionalInteger(*parsed, "id"), c.value);
    EXPECT_EQ(id.get<qint64>(), c.value);
  } else {
    // The model readers ask for an integer and get a format error, never a wrapped value such as -1.
    EXPECT_THROW(json_read::optionalInteger(*parsed, "id"), JsonFormatError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonWideIntegers,
    ::testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"-1", true, -1},
                      IntegerCase{"9223372036854775807", true, INT64_MAX},
                      IntegerCase{"-9223372036854775808", true, INT64_MIN},
                      IntegerCase{"9223372036854775808", false, 0},
                      IntegerCase{"18446744073709551615", false, 0},  // wrapped to -1, the "no branch" id
                      IntegerCase{"18446744073709551616", false, 0},
                      IntegerCase{"-9223372036854775809", false, 0},
                      IntegerCase{"123456789012345678901234567890", false, 0}));

TEST(JsonWideIntegers, OutOfRangeInArraysToo) {
  const auto parsed = parseJson(std::string("[1,18446744073709551615]"));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE((*parsed)[0].is_number_integer());
  EXPECT_FALSE((*parsed)[1].is_number_integer());
}

// ---- many keys: order as written, duplicates as before ----------------------------------------------------

TEST(JsonManyKeys, HundredThousandKeysKeepTheirOrder) {
  std::string text = "{";
  constexpr int kKeys = 100000;
  for (int i = kKeys - 1; i >= 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + (i ? "," : "");
  text += "}";
  const auto parsed = parseJson(text);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->size(), size_t(kKeys));
  int expected = kKeys - 1;
  bool inOrder = true;
  for (const auto& [key, value] : parsed->items()) {
    inOrder = inOrder && key == "k" + std::to_string(expected) && value == expected;
    --expected;
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ((*parsed)["k4711"], 4711);
  EXPECT_EQ(parsed->find("k99999"), parsed->begin());
  EXPECT_EQ(dumpJson(*parsed), text);
}

TEST(JsonManyKeys, DuplicateKeyKeepsFirstPlaceAndLastValue) {
  const auto parsed = parseJson(std::string(R"({"b":1,"a":2,"b":3})"));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(dumpJson(*parsed), R"({"b":3,"a":2})");
}

TEST(JsonManyKeys, EditsKeepOrder) {
  Json value = Json::object();
  value["z"] = 1;
  value["a"] = 12.0;
  value["m"] = nullptr;
  value["z"] = 2;
  EXPECT_EQ(dumpJson(value), R"({"z":2,"a":12.0,"m":null})");
  value.erase("a");
  EXPECT_EQ(dumpJson(value), R"({"z":2,"m":null})");
  for (auto& [key, member] : value.items()) member = key;
  EXPECT_EQ(dumpJson(value), R"({"z":"z","m":"m"})");
  EXPECT_EQ(value.count("m"), 1u);
  EXPECT_TRUE(value.contains(std::string_view("z")));
  // Same members in another order are another object, as key order is part of what is stored.
  EXPECT_NE(*parseJson(std::string(R"({"a":1,"b":2})")), *parseJson(std::string(R"({"b":2,"a":1})")));
}

// ---- a const lookup of a missing key: a defined failure, not a read past the map ---------------------------

struct MissingKeyCase {
  const char* name;
  std::string text;  // the answer read
  std::string path;  // keys to follow; the last one is missing
};
void PrintTo(const MissingKeyCase& c, std::ostream* os) { *os << c.name; }

class JsonConstLookup : public ::testing::TestWithParam<MissingKeyCase> {};

// nlohmann only asserts here; without the project's check (cmake/json_check.h) an NDEBUG build returns
// whatever lies past the end of the map.
int constLookupErrorId(const Json& record, const std::string& key, bool asText) {
  try {
    return static_cast<int>((asText ? record[key.c_str()] : record[key]).type());
  } catch (const Json::out_of_range& e) {
    return e.id;
  }
}

TEST_P(JsonConstLookup, MissingKeyThrowsOutOfRange) {
  const auto parsed = parseJson(GetParam().text);
  ASSERT_TRUE(parsed.has_value());
  std::string path = GetParam().path;
  const Json* record = &*parsed;
  for (auto dot = path.find('.'); dot != std::string::npos; dot = path.find('.')) {
    record = &(*record)[path.substr(0, dot)];  // present keys still read as before
    path.erase(0, dot + 1);
  }
  EXPECT_EQ(constLookupErrorId(*record, path, false), 403);
  EXPECT_EQ(constLookupErrorId(*record, path, true), 403);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonConstLookup,
    ::testing::Values(MissingKeyCase{"EmptyObject", "{}", "data"},
                      MissingKeyCase{"OtherKeys", R"({"message":"ok","code":200})", "data"},
                      MissingKeyCase{"Nested", R"({"data":{"id":1,"name":"x"}})", "data.price"},
                      MissingKeyCase{"CaseDiffers", R"({"Data":[]})", "data"},
                      MissingKeyCase{"ManyKeys",
                                     [] {
                                       std::string t = "{";
                                       for (int i = 0; i < 5000; ++i) t += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
                                       return t + "}";
                                     }(),
                                     "k5000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonConstLookup, PresentKeyAndNonConstLookupUnchanged) {
  auto parsed = parseJson(std::string(R"({"data":{"id":7}})"));
  ASSERT_TRUE(parsed.has_value());
  const Json& record = *parsed;
  EXPECT_EQ(record["data"]["id"], 7);
  // A non-const [] still adds the key, as nlohmann documents.
  EXPECT_TRUE((*parsed)["added"].is_null());
  EXPECT_TRUE(parsed->contains("added"));
}

}  // namespace
}  // namespace vantora
