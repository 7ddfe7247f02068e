// The customer record and its page: name substitutions, the computed bank flag, tags, the 17 keys
// written byte for byte, and what a write-read round loses.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/models/customer_search_response.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// The result of parseJson is dereferenced without a check, so each text handed in has to be valid
// JSON; the tests vary its content, not its syntax.
Json parse(const std::string& text) { return *parseJson(text); }

// The name becomes the suffix of the generated test, so within one table it must be unique and
// hold only letters, digits and underscores.
struct NameCase {
  const char* name;
  const char* json;
  const char* expected;
};
class CustomerNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(CustomerNames, Substitution) {
  EXPECT_EQ(Customer::fromJson(parse(GetParam().json)).name, QString::fromUtf8(GetParam().expected));
}
// Four inputs lead to the same placeholder: one particular generic name, a JSON null, the
// four-letter text "null" and a missing key. The last row guards the other side: an ordinary name
// passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Table, CustomerNames,
                         ::testing::Values(NameCase{"Generic", R"({"name":"ลูกค้าทั่วไป"})", "ไม่ระบุลูกค้า"},
                                           NameCase{"JsonNull", R"({"name":null})", "ไม่ระบุลูกค้า"},
                                           NameCase{"NullText", R"({"name":"null"})", "ไม่ระบุลูกค้า"},
                                           NameCase{"Missing", R"({})", "ไม่ระบุลูกค้า"},
                                           NameCase{"Kept", R"({"name":"นายสมศักดิ์"})", "นายสมศักดิ์"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BankCase {
  const char* name;
  const char* json;
  bool active;
};
class CustomerBank : public ::testing::TestWithParam<BankCase> {};
// Where the input carries isBankActive, it is the opposite of the expected value, so a reader that
// copied the key instead of computing the flag would fail.
TEST_P(CustomerBank, ComputedNotRead) {
  EXPECT_EQ(Customer::fromJson(parse(GetParam().json)).isBankActive, GetParam().active);
}
// One filled bank field is enough to switch the flag on. Three spaces count as unfilled, while " ก
// " counts as filled despite the spaces around it.
INSTANTIATE_TEST_SUITE_P(Table, CustomerBank,
                         ::testing::Values(BankCase{"BlankNumberOnly", R"({"bankNumber":"   ","isBankActive":true})", false},
                                           BankCase{"NameAlone", R"({"bankName":"กสิกรไทย","isBankActive":false})", true},
                                           BankCase{"None", R"({"isBankActive":true})", false},
                                           BankCase{"AccountAlone", R"({"bankAccount":" ก "})", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tags are read leniently: of the three entries only the object survives, the 5 and the "x" are
// skipped without an error, and an object in place of the list gives no tags at all.
TEST(CustomerTags, ObjectsOnlyFromAList) {
  const Customer tagged = Customer::fromJson(parse(R"({"tags":[{"id":3,"name":"VIP"},5,"x"]})"));
  // ASSERT ends the test here on a wrong size, so tags[0] below is not reached on an empty list.
  ASSERT_EQ(tagged.tags.size(), 1);
  EXPECT_EQ(tagged.tags[0].id, 3);
  EXPECT_TRUE(Customer::fromJson(parse(R"({"tags":{"id":3}})")).tags.empty());
  EXPECT_TRUE(Customer::fromJson(parse(R"({})")).tags.empty());
}

TEST(CustomerReader, WrongKindFails) {
  // Scalar fields are strict, unlike tags: text is refused for id, the floating-point 1.0 for an
  // integer, 1 for a boolean and a number for a text. The streamed text tells which input failed
  // to throw.
  for (const char* bad : {R"({"id":"1"})", R"({"appUserId":1.0})", R"({"isBuyer":1})", R"({"tel":812})"})
    EXPECT_THROW(Customer::fromJson(parse(bad)), JsonFormatError) << bad;
}

// Shared input for the writer, round-trip and copy tests. It fills customerNumber and tags, which
// the writer leaves out, and omits isBankActive, so a true value later can only come from the bank
// fields. isBuyer is false and isSupplier null to show that the two stay distinct.
Customer sample() {
  return Customer::fromJson(parse(
      R"({"id":2,"type":"ORDIRADY","tax":"3100500123456","name":"นางสาวมาลี ขายดี","address":"8 หมู่ 3","tel":"0898765432",)"
      R"("grade":"RECURRING","img":null,"customerNumber":"C0002","appUserId":9001,"isCustomer":true,"isBuyer":false,)"
      R"("isSupplier":null,"bankAccount":"มาลี ขายดี","bankName":"กสิกรไทย","bankNumber":"123-4-56789-0","groupId":4,)"
      R"("tags":[{"id":1,"name":"ประจำ"}]})"));
}

TEST(CustomerWriter, SeventeenKeysGolden) {
  const Customer customer = sample();
  EXPECT_EQ(customer.customerType(), CustomerType::ORDIRADY);
  // Comparing the dumped text rather than the parsed values also fixes the key order, the
  // unescaped Thai letters and the explicit nulls.
  EXPECT_EQ(dumpJson(customer.toJson()),
            R"({"id":2,"type":"ORDIRADY","tax":"3100500123456","name":"นางสาวมาลี ขายดี","address":"8 หมู่ 3",)"
            R"("tel":"0898765432","grade":"RECURRING","img":null,"appUserId":9001,"isCustomer":true,"isBuyer":false,)"
            R"("isSupplier":null,"bankAccount":"มาลี ขายดี","bankName":"กสิกรไทย","bankNumber":"123-4-56789-0",)"
            R"("isBankActive":true,"groupId":4})");
  // A default customer writes all 17 keys too, so unset fields are not dropped from the object.
  EXPECT_EQ(Customer{}.toJson().size(), 17u);
}

TEST(CustomerRoundTrip, LosesCustomerNumberAndTags) {
  const Customer first = sample();
  const Customer again = Customer::fromJson(first.toJson());
  EXPECT_EQ(again.customerNumber, std::nullopt);
  EXPECT_TRUE(again.tags.empty());
  // The expected record is the original with just the two lost fields cleared, so the whole-record
  // comparison proves that the others survive.
  Customer expected = first;
  expected.customerNumber.reset();
  expected.tags.clear();
  EXPECT_EQ(again, expected);
}

// Calling copyWith without arguments does not give an identical record: appUserId 9001, groupId 4
// and the tag are gone. Its losses differ from those of the JSON round trip, which drops
// customerNumber but keeps both ids.
TEST(CustomerCopy, DropsMemberGroupAndTags) {
  const Customer copy = sample().copyWith();
  EXPECT_EQ(copy.id, 2);
  EXPECT_EQ(copy.customerNumber, QStringLiteral("C0002"));
  EXPECT_EQ(copy.appUserId, std::nullopt);
  EXPECT_EQ(copy.groupId, std::nullopt);
  EXPECT_TRUE(copy.tags.empty());
  EXPECT_EQ(copy.isBankActive, true);
}

TEST(CustomerPage, ContentAbsentEmptyAndGolden) {
  // A missing list and an empty one stay apart in both directions: the first writes no content
  // key, the second writes [].
  const auto none = CustomerSearchResponse::fromJson(parse(R"({"totalPages":0})"));
  EXPECT_FALSE(none.content);
  EXPECT_FALSE(none.toJson().contains("content"));
  const auto empty = CustomerSearchResponse::fromJson(parse(R"({"content":[]})"));
  ASSERT_TRUE(empty.content);
  EXPECT_EQ(dumpJson(empty.toJson()["content"]), "[]");

  // bankName is null and bankNumber is missing here; both come out as null below, whereas a
  // missing content is left out.
  const auto page = CustomerSearchResponse::fromJson(parse(
      R"({"content":[{"id":1,"name":"ก"}],"pageable":{"sort":{"sorted":false,"unsorted":true,"empty":true},)"
      R"("pageSize":1000,"pageNumber":0,"offset":0,"paged":true,"unpaged":false},"totalPages":1,"last":true,)"
      R"("totalElements":1,"numberOfElements":1,"first":true,"size":1000,"number":0,"empty":false,)"
      R"("bankAccount":"ร้าน","bankName":null})"));
  // The customer inside the page is spliced in from its own toJson, since its keys are pinned by
  // the writer test; this text pins the keys around it.
  EXPECT_EQ(dumpJson(page.toJson()),
            R"({"content":[)" + dumpJson(page.content->at(0).toJson()) +
                R"(],"pageable":{"sort":{"sorted":false,"unsorted":true,"empty":true},"pageSize":1000,"pageNumber":0,)"
                R"("offset":0,"paged":true,"unpaged":false},"totalPages":1,"last":true,"totalElements":1,)"
                R"("numberOfElements":1,"first":true,"size":1000,"number":0,"empty":false,"bankAccount":"ร้าน",)"
                R"("bankName":null,"bankNumber":null})");
  // Equality holds because the one customer has neither a customerNumber nor tags, which its
  // writer would lose.
  EXPECT_EQ(CustomerSearchResponse::fromJson(page.toJson()), page) << "the offline snapshot reads back equal";
  // A non-object entry in content throws, while the same kind of entry in tags is skipped.
  EXPECT_THROW(CustomerSearchResponse::fromJson(parse(R"({"content":[1]})")), JsonFormatError);
}

TEST(ScanIdCardResult, MissingTextsAreEmpty) {
  // The address is null and idCardNumber is missing; both read as empty text.
  const ScanIdCardResult only = ScanIdCardResult::fromJson(parse(R"({"name":"สมชาย","address":null})"));
  EXPECT_EQ(only, (ScanIdCardResult{QStringLiteral("สมชาย"), QString(), QString()}));
  // A number is accepted and turned into text here, although Customer refuses one for tel.
  EXPECT_EQ(ScanIdCardResult::fromJson(parse(R"({"idCardNumber":1234})")).idCardNumber, QStringLiteral("1234"));
}

// The customer page's arguments and result: the typed value travels as itself, the map a view writes is
// read by its keys, anything else gives the defaults.
struct CustomerRouteCase {
  const char* name;
  QVariant value;
  CustomerAddArguments expected;
};
class CustomerRouteArguments : public ::testing::TestWithParam<CustomerRouteCase> {};

CustomerAddArguments customerArguments(QString previous, bool focus, int sell, std::optional<QString> text) {
  CustomerAddArguments a;
  a.previousRoute = std::move(previous);
  a.needFocusOnFirstEmptySearchResult = focus;
  a.sellIndex = sell;
  a.searchText = std::move(text);
  return a;
}

TEST_P(CustomerRouteArguments, ReadBack) {
  const CustomerRouteCase& c = GetParam();
  const CustomerAddArguments read = CustomerAddArguments::fromVariant(c.value);
  EXPECT_EQ(read, c.expected);
  // The second pass starts from the arguments just read, so the map, null and foreign cases also
  // go through toVariant once.
  EXPECT_EQ(CustomerAddArguments::fromVariant(read.toVariant()), c.expected) << "a round trip keeps every field";
}

// Absent keys take the defaults: no route, false, index 0 and no text. A null searchText means no
// text, but "" is kept as a present, empty one. The foreign case shows that a bare string is not
// taken for previousRoute.
INSTANTIATE_TEST_SUITE_P(
    Values, CustomerRouteArguments,
    ::testing::Values(
        CustomerRouteCase{"typed", customerArguments("/weighing", true, 1, QStringLiteral("08")).toVariant(),
                          customerArguments("/weighing", true, 1, QStringLiteral("08"))},
        CustomerRouteCase{"typedWithoutText", customerArguments("/weighing", true, 0, std::nullopt).toVariant(),
                          customerArguments("/weighing", true, 0, std::nullopt)},
        CustomerRouteCase{"map", QVariantMap{{"previousRoute", "/weighing"}, {"needFocusOnFirstEmptySearchResult", true},
                                             {"sellIndex", 1}, {"searchText", "0812"}},
                          customerArguments("/weighing", true, 1, QStringLiteral("0812"))},
        CustomerRouteCase{"mapWithNullText", QVariantMap{{"searchText", QVariant::fromValue(nullptr)}},
                          customerArguments("", false, 0, std::nullopt)},
        CustomerRouteCase{"emptyTextIsKept", QVariantMap{{"searchText", ""}}, customerArguments("", false, 0, QString())},
        CustomerRouteCase{"null", QVariant(), customerArguments("", false, 0, std::nullopt)},
        CustomerRouteCase{"foreign", QVariant(QStringLiteral("/weighing")), customerArguments("", false, 0, std::nullopt)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerRouteResult, TheChosenCustomerComesBackTypedOrFromAMap) {
  Customer chosen;
  chosen.id = 3;
  chosen.name = QStringLiteral("นางสาวมาลี ขายดี");
  const CustomerAddResult typed = CustomerAddResult::fromVariant(CustomerAddResult{chosen}.toVariant());
  ASSERT_TRUE(typed.customer);
  EXPECT_EQ(*typed.customer, chosen);
  // The map has to carry a Customer value under its key. The number 3 further down equals the
  // chosen id, yet it is not looked up and gives no customer.
  const CustomerAddResult fromMap = CustomerAddResult::fromVariant(QVariantMap{{"customer", QVariant::fromValue(chosen)}});
  ASSERT_TRUE(fromMap.customer);
  EXPECT_EQ(*fromMap.customer, chosen);
  EXPECT_FALSE(CustomerAddResult::fromVariant(QVariant()).customer) << "closed without a choice";
  EXPECT_FALSE(CustomerAddResult::fromVariant(QVariantMap{{"customer", 3}}).customer) << "not a customer";
  EXPECT_FALSE(CustomerAddResult::fromVariant(CustomerAddResult{}.toVariant()).customer);
}

}  // namespace
}  // namespace vantora
