/*
 * Checks the JSON wrapper models: an object model reads typed members from a shared decoded value,
 * and a list model builds element models over parts of one decoded array. The tests decode literal
 * text into a JsonRef, wrap it in the small local classes and read through them. Equality and hash
 * codes follow the decoded value in memory rather than its contents, so a test that expects
 * equality wraps the same JsonRef twice. A wrong kind has to surface as JsonTypeError and a bad
 * position as std::out_of_range.
 */
#include "app/shared/models/json_list.h"
#include "app/shared/models/json_object.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unordered_set>
#include <vector>

namespace vantora {
namespace {

// Shaped like the consent records: one object per consent, a list of them.
class ConsentData : public JsonObject {
 public:
  using JsonObject::JsonObject;
  // The require getters throw when the key is missing or holds another kind. The optional getters
  // below turn a stored null into nullopt but still throw on a wrong kind.
  qint64 id() const { return requireInt("id"); }
  QString title() const { return requireString("title"); }
  std::optional<double> version() const { return optionalReal("version"); }
  std::optional<bool> accepted() const { return optionalBool("accepted"); }
};

class OtherModel : public JsonObject {
 public:
  using JsonObject::JsonObject;
};

class ConsentList : public JsonList<ConsentData> {
 public:
  using JsonList::JsonList;
  ConsentData deserialize(qsizetype, const JsonRef& element) const override { return ConsentData(element); }
};

// The parse result is dereferenced without a check, so the text has to be valid JSON. Two calls
// with the same text give two separate decoded values, which the identity tests depend on.
JsonRef decode(const char* text) { return shareJson(*parseJson(std::string(text))); }

TEST(JsonObjectTest, EqualityIsTheIdentityOfTheDecodedObject) {
  const char* text = R"({"id":3,"title":"ข้อตกลง"})";
  const JsonRef decoded = decode(text);
  const ConsentData a(decoded), b(decoded), separately(decode(text));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_FALSE(a == separately) << "equal contents decoded apart must not be equal";
  EXPECT_FALSE(a == OtherModel(decoded)) << "another model class over the same object";
  // Equal hashes would collapse into one set entry, so a size of two shows that the hashes differ.
  std::unordered_set<size_t> hashes{a.hashCode(), separately.hashCode()};
  EXPECT_EQ(hashes.size(), 2u);
  EXPECT_EQ(&a.json(), decoded.get()) << "the model copied the object";
}

TEST(JsonObjectTest, AbsentKeysReadAsAbsentAndTypedGettersFailWithATypeError) {
  const ConsentData consent(decode(R"({"id":3,"title":"t","version":1.0,"accepted":null,"n":2})"));
  EXPECT_EQ(consent["missing"], nullptr);
  // Indexing returns a pointer: nullptr for an absent key, but a pointer to a JSON null for a
  // stored one. This must be an ASSERT because the next line dereferences it.
  ASSERT_NE(consent["accepted"], nullptr) << "a stored null is present";
  EXPECT_TRUE(consent["accepted"]->is_null());
  EXPECT_EQ(consent.id(), 3);
  EXPECT_EQ(consent.title(), QStringLiteral("t"));
  EXPECT_EQ(consent.version(), 1.0);
  EXPECT_EQ(consent.accepted(), std::nullopt);

  struct Bad {
    const char* json;
    std::function<void(const ConsentData&)> read;
  };
  // Most entries pair a text with the one getter that must reject it. No conversion is made
  // between integer, real and text, so 3.0 is no integer and 1 is no real.
  const std::vector<Bad> bad = {
      {R"({"title":"t"})", [](const ConsentData& c) { c.id(); }},             // missing
      {R"({"id":"3"})", [](const ConsentData& c) { c.id(); }},                // text, not integer
      {R"({"id":3.0})", [](const ConsentData& c) { c.id(); }},                // real, not integer
      {R"({"id":null})", [](const ConsentData& c) { c.id(); }},               // null is no integer
      {R"({"title":5})", [](const ConsentData& c) { c.title(); }},
      {R"({"version":1})", [](const ConsentData& c) { c.version(); }},        // integer, not real
      {R"({"accepted":"yes"})", [](const ConsentData& c) { c.accepted(); }}};
  for (const auto& c : bad) {
    // The model is built outside EXPECT_THROW, so wrapping must succeed and the error has to come
    // from the getter.
    const ConsentData model(decode(c.json));
    EXPECT_THROW(c.read(model), JsonTypeError) << c.json;
  }
}

TEST(JsonObjectTest, OnlyAnObjectCanBeWrapped) {
  for (const char* text : {"[]", "3", "\"x\"", "null"}) EXPECT_THROW(ConsentData{decode(text)}, JsonTypeError) << text;
  // A null JsonRef is a separate case from the decoded "null" text above, where the reference
  // points at a value of the wrong kind.
  EXPECT_THROW(ConsentData{nullptr}, JsonTypeError);
}

TEST(JsonListTest, IndexingBuildsAFreshEqualModelEachTime) {
  const ConsentList list(decode(R"([{"id":1,"title":"a"},{"id":2,"title":"b"}])"));
  const ConsentData first = list[0], again = list[0];
  EXPECT_NE(&first, &again);
  EXPECT_TRUE(first == again);
  EXPECT_FALSE(first == list[1]);
  EXPECT_EQ(list.first().id(), 1);
  EXPECT_EQ(list[1].title(), QStringLiteral("b"));
  EXPECT_THROW(list[2], std::out_of_range);
  // The index is signed, so a negative position must be refused as well as the one just past the
  // end.
  EXPECT_THROW(list[-1], std::out_of_range);
}

TEST(JsonListTest, IterationVisitsEveryElementInOrder) {
  const ConsentList list(decode(R"([{"id":5},{"id":6},{"id":7}])"));
  std::vector<qint64> ids;
  for (const ConsentData& d : list) ids.push_back(d.id());
  EXPECT_EQ(ids, (std::vector<qint64>{5, 6, 7}));
  EXPECT_EQ(list.length(), 3);
  EXPECT_FALSE(list.isEmpty());
  EXPECT_EQ(std::distance(list.begin(), list.end()), 3);

  const ConsentList empty(decode("[]"));
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.begin() == empty.end());
  EXPECT_THROW(empty.first(), std::out_of_range);
}

TEST(JsonListTest, ANonObjectElementFailsWithATypeErrorWhenRead) {
  const ConsentList list(decode(R"([{"id":1},7,"x"])"));
  // Elements are checked when they are read, not when the list is built, so the good first element
  // stays usable beside the bad ones.
  EXPECT_EQ(list[0].id(), 1);
  EXPECT_THROW(list[1], JsonTypeError);
  EXPECT_THROW(list[2], JsonTypeError);
  // The list's own kind is checked at construction, unlike that of its elements.
  EXPECT_THROW(ConsentList{decode("{}")}, JsonTypeError);
}

TEST(JsonListTest, ListEqualityIsTheIdentityOfTheArray) {
  const char* text = "[{\"id\":1}]";
  const JsonRef decoded = decode(text);
  EXPECT_TRUE(ConsentList(decoded) == ConsentList(decoded));
  EXPECT_EQ(ConsentList(decoded).hashCode(), ConsentList(decoded).hashCode());
  EXPECT_FALSE(ConsentList(decoded) == ConsentList(decode(text)));
}

TEST(JsonListTest, ElementModelsKeepTheDecodedValueAlive) {
  std::optional<ConsentData> kept;
  {
    const ConsentList list(decode(R"([{"id":42,"title":"still here"}])"));
    // The list and its JsonRef die at the closing brace, so the element model must hold its own
    // share of the decoded array for the reads below.
    kept.emplace(list[0]);
  }
  EXPECT_EQ(kept->id(), 42);
  EXPECT_EQ(kept->title(), QStringLiteral("still here"));
}

}  // namespace
}  // namespace vantora
