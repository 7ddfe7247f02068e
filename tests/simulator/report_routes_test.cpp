// The report data and the day's bills over real HTTP: the large shop's 10,000 lines, the demo shop's rows
// of a day range, the refused ranges, the stock of the named branch, the customer list with its members,
// and a day's bills with the paid ones marked.
#include "http_client.h"
#include "simulator/core/seed_sets.h"
#include "support/simulator_fixture.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Exercises the report, stock, customer, bill and shop profile routes with GET requests against a
// running simulator. Where a test needs known figures it writes rows straight into the simulator's
// storage first and then reads them back through the route, so the inserts have to come before the
// request; the other tests lean on the seeded shops. The account comes from the token and the
// branch from a header, and both go through the get() helper. Hosted pictures are fetched without
// it, as they need neither.
class ReportRoutes : public SimulatorFixture {
 protected:
  // Sends the token raw in Authorization and the branch in a branchId header. Branch 1 is the
  // default; tests pass "4" for the large shop, "99" for a branch that is refused and "-1" for any
  // branch.
  HttpResult get(const QString& pathAndQuery, const QByteArray& token, const QByteArray& branch = "1") {
    return httpSend(network, "GET", url(pathAndQuery), {{"Authorization", token}, {"branchId", branch}});
  }
  QByteArray demo() { return demoToken().toLatin1(); }
  QNetworkAccessManager network;
};

TEST_F(ReportRoutes, TheLargeShopAnswersAsManyLinesAsAskedUpTo10000) {
  // The session is made directly in the simulator instead of by signing in, as demoToken() stands
  // for another shop. The requests below name branch 4 to go with this account.
  const QByteArray token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName)).toLatin1();
  const HttpResult full = get(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA?size=10000&dateFrom=2026-01-01&dateTo=2026-01-31"
                                             "&isActive=true&success=true"), token, "4");
  ASSERT_EQ(full.status, 200);
  const Json rows = (*full.json())["data"]["weighingReportResponseList"];
  ASSERT_EQ(rows.size(), 10000u);
  EXPECT_EQ(rows[0]["code"], "BS000001");
  // The codes run in order and row 3 has only reached the second one, so a code repeats over
  // several rows: size counts lines, not bills.
  EXPECT_EQ(rows[3]["code"], "BS000002");
  // Pins the number of fields in a line; adding or dropping one in the answer fails here.
  EXPECT_EQ(rows[0].size(), 23u);
  // Here the size is what cuts the list: the single day has more lines to give than a smaller
  // answer would show, and 5 asked gives 5.
  const HttpResult small = get(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA?size=5&dateFrom=2026-01-01&dateTo=2026-01-01"), token, "4");
  EXPECT_EQ((*small.json())["data"]["weighingReportResponseList"].size(), 5u);
}

TEST_F(ReportRoutes, RowsOfTheRangeOnlyAndBadRangesRefused) {
  const QByteArray token = demo();
  // Four neighbouring days around a two-day range: the 5th and 6th lie on its ends, the 4th and
  // 7th just outside. Each body carries its own day as the code, so the rows that come back name
  // the days that were picked, and both ends must count as inside.
  for (const char* day : {"2025-01-04", "2025-01-05", "2025-01-06", "2025-01-07"})
    sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, 'weighing', ?, ?)",
                            {day, QStringLiteral(R"({"code":"%1"})").arg(QString::fromLatin1(day))});
  const HttpResult answer = get(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA?size=10000&dateFrom=2025-01-05&dateTo=2025-01-06"), token);
  ASSERT_EQ(answer.status, 200);
  const Json rows = (*answer.json())["data"]["weighingReportResponseList"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["code"], "2025-01-05");
  EXPECT_EQ(rows[1]["code"], "2025-01-06");
  // The refused requests are, in turn, a date written day first, a range that ends before it
  // starts, a missing size, and a missing dateTo on two other routes. Each must give 400 and not
  // an empty report.
  for (const char* bad : {"/kivra/weighing/getAllTransactionKIVRA?size=10&dateFrom=5/1/2025&dateTo=2025-01-06",
                          "/kivra/weighing/getAllTransactionKIVRA?size=10&dateFrom=2025-01-06&dateTo=2025-01-05",
                          "/kivra/weighing/getAllTransactionKIVRA?dateFrom=2025-01-05&dateTo=2025-01-06",
                          "/kivra/weighing/getAllTransactionPaymentByDateOnKIVRA?dateFrom=2025-01-05",
                          "/kivra/weighing/getAllTransaction?dateFrom=2025-01-05"})
    EXPECT_EQ(get(QString::fromLatin1(bad), token).status, 400) << bad;
  // The range is a good one, so only the token can be the cause of the refusal.
  EXPECT_EQ(get(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA?size=10&dateFrom=2025-01-05&dateTo=2025-01-06"), "wrong").status, 401);
}

TEST_F(ReportRoutes, TheStockIsTheNamedBranchsAndTheCustomersCarryTheirMembers) {
  const QByteArray token = demo();
  const HttpResult stock = get(QStringLiteral("/kivra/inventory/kivra"), token);
  ASSERT_EQ(stock.status, 200);
  const Json body = *stock.json();
  ASSERT_FALSE(body["productList"].empty());
  // The total is added up again from the products, so the test holds whatever the seeded volumes
  // are. EXPECT_DOUBLE_EQ allows for the rounding of a sum of reals.
  double volume = 0;
  for (const Json& p : body["productList"]) volume += p["currentVolume"].get<double>();
  EXPECT_DOUBLE_EQ(body["totalVolume"].get<double>(), volume);
  EXPECT_EQ(get(QStringLiteral("/kivra/inventory/kivra"), token, "99").status, 403);

  const HttpResult customers = get(QStringLiteral("/kivra/customer/getAllCustomerKIVRA"), token);
  ASSERT_EQ(customers.status, 200);
  const Json list = *customers.json();
  ASSERT_TRUE(list.is_array());
  // The size is checked before the list is indexed. The checks below also rely on its order: the
  // second customer is tied to a member and is a buyer, the first is not a buyer.
  ASSERT_GE(list.size(), 7u);
  EXPECT_EQ(list[1]["appUserName"], "มาลี ขายดี");
  EXPECT_EQ(list[1]["isBuyer"], true);
  EXPECT_EQ(list[0]["isBuyer"], false);
}

TEST_F(ReportRoutes, TheDaysBillsMarkThePaidOnesAndAnyBranchWithMinusOne) {
  // 10:00 at seven hours ahead of UTC is 03:00 UTC, so the bills fall on 15 January by either
  // clock.
  const qint64 at = QDateTime(QDate(2026, 1, 15), QTime(10, 0), QTimeZone(7 * 3600)).toMSecsSinceEpoch();
  // Two bills at the same moment in different branches: 801 in branch 1 gets a payment below, 802
  // in branch 2 stays unpaid.
  sim().storage().execute(
      "INSERT INTO sim_bills (id, account_id, branch_id, code, customer_id, type, weight_type, success, round_off, created_at, body)"
      " VALUES (801, 1, 1, 'P1', 1, 'BUY', 'ONE_TIME', 1, 0, ?, '{}'), (802, 1, 2, 'U1', 1, 'BUY', 'ONE_TIME', 1, 0, ?, '{}')",
      {at, at});
  // One line of 3 at a price of 2 makes 6, the amount of the payment that follows.
  sim().storage().execute("INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, weight_in, body) VALUES (801, 1, 101, 2, 3, '{}')");
  sim().storage().execute("INSERT INTO sim_payments (id, account_id, payment_type_id, amount, note, category, voucher, created_at, body)"
                          " VALUES (801, 1, 2, '6.00', '', '', 0, 0, '{}')");
  // Ties payment 801 to the bill by the bill's code P1. The payment row itself names no bill, so
  // without this line the bill would have nothing that marks it as paid.
  sim().storage().execute("INSERT INTO sim_payment_refs VALUES (801, 'P1')");
  const QByteArray token = demo();
  const HttpResult branchOne = get(QStringLiteral("/kivra/weighing/getAllTransaction?dateFrom=2026-01-15&dateTo=2026-01-15"), token);
  ASSERT_EQ(branchOne.status, 200);
  const Json days = (*branchOne.json())["data"]["content"];
  // Bills are grouped by day: content has one entry per day, and the bills sit in that entry's own
  // list.
  ASSERT_EQ(days.size(), 1u);
  ASSERT_EQ(days[0]["weighingResponseList"].size(), 1u);
  const Json bill = days[0]["weighingResponseList"][0];
  EXPECT_EQ(bill["paymentTypeId"], 2);
  // No inserted row holds this text, as the stored bodies are empty objects; the answer has to
  // form it, here PM- followed by the bill code P1.
  EXPECT_EQ(bill["paymentCode"], "PM-P1");
  EXPECT_EQ(bill["weighingItemResponseList"][0]["materialUnit"], "KG");
  // With -1 as the branch, bill 802 of branch 2 joins bill 801 under the same day.
  const HttpResult any = get(QStringLiteral("/kivra/weighing/getAllTransaction?dateFrom=2026-01-15&dateTo=2026-01-15"), token, "-1");
  EXPECT_EQ((*any.json())["data"]["content"][0]["weighingResponseList"].size(), 2u);
  const HttpResult otherDay = get(QStringLiteral("/kivra/weighing/getAllTransaction?dateFrom=2026-01-16&dateTo=2026-01-16"), token);
  // A day without bills leaves content empty; it does not give a day entry with an empty list.
  EXPECT_TRUE((*otherDay.json())["data"]["content"].empty());
}

TEST_F(ReportRoutes, TheWasteBankReportAndTheShopsProfileWithItsHostedPicture) {
  const QByteArray token = demo();
  sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, 'wastebank', '2025-01-05', ?)",
                          {QStringLiteral(R"({"totalMembers":3.0,"materialShares":[]})")});
  const HttpResult stored = get(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA?size=10000&dateFrom=2025-01-05&dateTo=2025-01-05"
                                               "&isActive=true&success=true"), token);
  ASSERT_EQ(stored.status, 200);
  // The stored 3.0 must come out as a real. Comparing with 3 would not show the difference, since
  // the JSON library takes 3 and 3.0 as equal.
  EXPECT_TRUE((*stored.json())["data"]["totalMembers"].is_number_float()) << "as stored";
  // A day with no stored report is answered with 200 and a report of zeros and empty lists, not
  // with 404.
  const HttpResult zeros = get(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA?size=10000&dateFrom=2024-01-05&dateTo=2024-01-05"), token);
  ASSERT_EQ(zeros.status, 200);
  EXPECT_EQ((*zeros.json())["data"]["totalMembers"], 0);
  EXPECT_TRUE((*zeros.json())["data"]["topSpenders"].empty());
  EXPECT_EQ(get(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA?dateFrom=5/1/2025&dateTo=2025-01-05"), token).status, 400);
  EXPECT_EQ(get(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA?dateFrom=2025-01-05&dateTo=2025-01-05"), "wrong").status, 401);

  const HttpResult profile = get(QStringLiteral("/v1/vanto/detail/4101"), token);
  ASSERT_EQ(profile.status, 200);
  const Json p = *profile.json();
  EXPECT_EQ(p["id"], 4101);
  EXPECT_EQ(p["name"], "วันทองรีไซเคิล") << "the shop's vanto name";
  const QUrl picture(QString::fromStdString(p["image"].get<std::string>()));
  // Only the path is compared, because host and port depend on the running simulator. The whole
  // address is used for the request further down.
  EXPECT_EQ(picture.path(), QStringLiteral("/images/profile.png"));
  EXPECT_EQ(get(QStringLiteral("/v1/vanto/detail/999"), token).status, 404);
  EXPECT_EQ(get(QStringLiteral("/v1/vanto/detail/4101"), "wrong").status, 401);

  // The hosted pictures answer without a token; a stored one is served as it is.
  const HttpResult image = httpSend(network, "GET", picture, {});
  ASSERT_EQ(image.status, 200);
  EXPECT_EQ(image.contentType, "image/png");
  EXPECT_FALSE(QImage::fromData(image.body).isNull());
  for (const char* name : {"logo.png", "weigh-in.png", "weigh-out.png"})
    EXPECT_FALSE(QImage::fromData(httpSend(network, "GET", url(QStringLiteral("/images/") + QString::fromLatin1(name)), {}).body).isNull()) << name;
  // The body column takes base64 and the route serves the decoded bytes. The content is not
  // checked against its declared type, which lets a test hand the app a picture that cannot be
  // decoded.
  sim().storage().execute("INSERT INTO sim_images (name, content_type, body) VALUES ('broken.png', 'image/png', ?)",
                          {QString::fromLatin1(QByteArray("not a picture").toBase64())});
  const HttpResult broken = httpSend(network, "GET", url(QStringLiteral("/images/broken.png")), {});
  EXPECT_EQ(broken.status, 200);
  EXPECT_EQ(broken.body, "not a picture");
  EXPECT_EQ(httpSend(network, "GET", url(QStringLiteral("/images/none.png")), {}).status, 404);
}

}  // namespace
}  // namespace vantora::test
