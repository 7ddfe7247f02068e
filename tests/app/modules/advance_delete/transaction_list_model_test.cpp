// The day page of the deletion screen as its own records read it: the loose number rules, the bills that
// cannot be read, and the writer that gives the same keys back in the same order.
#include "app/modules/advance_delete/models/transaction_list_response_model.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using advance_delete::TransactionListResponseModel;

Json page(const std::string& bill) {
  return *parseJson(R"({"message":"success","data":{"content":[{"date":"2026-01-15","weighingResponseList":[)" + bill +
                    R"(]}],"pageable":{"sort":{}},"sort":{},"totalElements":1.9}})");
}

const char* const kBill = R"({"id":7.9,"code":"A1","customer":{"id":1,"name":"มาลี"},"sumPrice":"12.5","paymentCode":"PM-1",
  "success":true,"weighingItemResponseList":[{"id":3,"materialId":101,"price":"abc","weighingIn":"1234.5","sumPriceItem":12,
  "packProductIds":[1.9,"7","x"],"isActive":true}]})";

TEST(DayPage, NumbersReadLooselyAsThePlatformWritesThem) {
  const auto m = TransactionListResponseModel::fromJson(page(kBill));
  EXPECT_EQ(m.message, QStringLiteral("success"));
  EXPECT_EQ(m.data.totalElements, 1);  // a real, truncated
  const auto& bill = m.data.content.at(0).weighingResponseList.at(0);
  EXPECT_EQ(bill.id, 7);
  EXPECT_EQ(bill.sumPrice, 12.5);  // from a text
  EXPECT_TRUE(bill.isPaid());      // a payment code alone
  const auto& line = bill.weighingItemResponseList.at(0);
  EXPECT_EQ(line.price, 0.0);            // an unreadable text counts as absent
  EXPECT_EQ(line.weighingIn, 1234.5);
  EXPECT_FALSE(line.weighingOut.has_value());
  EXPECT_EQ(line.packProductIds, (std::vector<qint64>{1, 7, 0}));
  EXPECT_TRUE(line.materialName.isEmpty());
}

TEST(DayPage, ABillWithoutItsIdOrCustomerMakesTheDayUnreadable) {
  for (const char* bad : {R"({"code":"A","customer":{"name":"x"}})", R"({"id":1,"code":"A"})", R"({"id":1,"customer":null})",
                          R"({"id":"one","customer":{}})", R"({"id":1,"customer":{},"weighingItemResponseList":[{"id":1}]})"})
    EXPECT_THROW(TransactionListResponseModel::fromJson(page(bad)), JsonFormatError) << bad;
  EXPECT_THROW(TransactionListResponseModel::fromJson(*parseJson(std::string(R"({"message":"x"})"))), JsonFormatError);
}

TEST(DayPage, WritesBackTheSameKeysInOrderAndReadsThemAgain) {
  const auto m = TransactionListResponseModel::fromJson(page(kBill));
  const Json written = m.toJson();
  const Json& bill = written["data"]["content"][0]["weighingResponseList"][0];
  ASSERT_EQ(bill.size(), 29u);
  EXPECT_EQ(bill.begin().key(), "id");
  EXPECT_EQ((--bill.end()).key(), "weighingItemResponseList");
  EXPECT_EQ(bill["weighingItemResponseList"][0].size(), 22u);
  EXPECT_TRUE(bill["paymentList"].is_null());
  const auto again = TransactionListResponseModel::fromJson(written);
  EXPECT_EQ(dumpJson(again.toJson()), dumpJson(written));
}

}  // namespace
}  // namespace vantora::test
