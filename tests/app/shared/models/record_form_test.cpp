/*
 * Checks that a table of JSON keys and Qt properties can read and write plain records. Counter is
 * a local record whose table renames one member, and UserKivra is an application record tested
 * through its own fromJson and toJson. The text passes through parsed(), is read into a record and
 * is written back with dumpJson, so the comparisons cover key order and the difference between 2
 * and 2.0 too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/user/models/user_kivra.h"
#include "app/shared/models/record_form.h"

namespace vantora::test {
namespace {

Json parsed(const char* text) { return *parseJson(std::string(text)); }

// A record with plain fields and one renamed member.
struct Counter {
  // Q_GADGET supplies the staticMetaObject that form() hands to RecordForm. As the macro stands in
  // a .cpp file, the generated .moc has to be included at the end of it.
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(double rate MEMBER rate)
  Q_PROPERTY(bool open MEMBER open)

 public:
  QString name = QStringLiteral("none");
  int count = -1;
  double rate = 0.5;
  bool open = false;

  static const RecordForm& form() {
    // A pair gives the JSON key and then the property name, and a single name serves as both. The
    // order here is the order in which keys are written.
    static const RecordForm form(staticMetaObject, {{"counterName", "name"}, {"count"}, {"rate"}, {"open"}});
    return form;
  }
};

TEST(RecordForm, TheTableReadsAndWritesInItsOrder) {
  const Counter c = readRecord<Counter>(parsed(R"({"open":true,"rate":2.0,"count":4,"counterName":"A"})"));
  EXPECT_EQ(c.name, QStringLiteral("A"));
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.rate, 2.0);
  EXPECT_TRUE(c.open);
  // The input had the keys in reverse, so this output order can only come from the table.
  EXPECT_EQ(dumpJson(writeRecord(c)), R"({"counterName":"A","count":4,"rate":2.0,"open":true})");
}

TEST(RecordForm, AbsentOrNullPlainMembersKeepTheirDefaults) {
  // The member is called name but its key is counterName, so a "name" key in the input must be
  // ignored.
  const Counter c = readRecord<Counter>(parsed(R"({"counterName":null,"name":"not the key"})"));
  EXPECT_EQ(c.name, QStringLiteral("none"));
  EXPECT_EQ(c.count, -1);
  EXPECT_EQ(c.rate, 0.5);
}

TEST(RecordForm, AMemberOfAnotherKindIsAFormatError) {
  for (const char* body : {R"({"count":"4"})", R"({"count":4.0})", R"({"rate":2})", R"({"open":1})",
                           R"({"counterName":7})", R"([])", R"("text")"}) {
    EXPECT_THROW(readRecord<Counter>(parsed(body)), JsonFormatError) << body;
  }
}

// The small record of the day summary keeps every rule of its hand-written reader.
TEST(RecordForm, DaySummaryRoundTrips) {
  const char* full = R"({"allTransaction":4,"allWeight":12.0,"date":"2026-01-15","branch":"b"})";
  const UserKivra day = UserKivra::fromJson(parsed(full));
  EXPECT_EQ(day.allTransaction, 4);
  EXPECT_EQ(day.allWeight, 12.0);
  EXPECT_EQ(day.date, QStringLiteral("2026-01-15"));
  EXPECT_EQ(dumpJson(day.toJson()), full);
  EXPECT_EQ(UserKivra::fromJson(day.toJson()), day);

  const UserKivra partial = UserKivra::fromJson(parsed(R"({"branch":"x","allWeight":null})"));
  EXPECT_FALSE(partial.allWeight);
  // Absent and null members look the same once read: both are written as null, and no key is left
  // out.
  EXPECT_EQ(dumpJson(partial.toJson()), R"({"allTransaction":null,"allWeight":null,"date":null,"branch":"x"})");
  EXPECT_EQ(UserKivra::fromJson(partial.toJson()), partial);
  EXPECT_THROW(UserKivra::fromJson(parsed(R"({"allWeight":12})")), JsonFormatError) << "a real only";
}

}  // namespace
}  // namespace vantora::test

#include "record_form_test.moc"
