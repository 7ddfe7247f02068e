// The certificate's field texts: the Thai words of amounts (tens, "เอ็ด", millions read again), the cut to
// tenths, the money form, the tax-id groups of full and short ids, and the fields a record and shop give.
#include "app/modules/document/views/pdf/withholding_certificate.h"

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

TEST(WithholdingCertificate, AmountsReadInThaiWords) {
  // A final one is read "เอ็ด" after a higher digit (11, 21, 101) but "หนึ่ง" when it stands
  // alone. In 21000021 the 21 millions follow the same rule as the last 21. Whole amounts end in
  // "ถ้วน", and 0.5 has no word for zero before "บาท".
  const std::vector<std::pair<double, QString>> cases{
      {0, QStringLiteral("ศูนย์บาทถ้วน")},
      {1, QStringLiteral("หนึ่งบาทถ้วน")},
      {11, QStringLiteral("สิบเอ็ดบาทถ้วน")},
      {21, QStringLiteral("ยี่สิบเอ็ดบาทถ้วน")},
      {101, QStringLiteral("หนึ่งร้อยเอ็ดบาทถ้วน")},
      {1500, QStringLiteral("หนึ่งพันห้าร้อยบาทถ้วน")},
      {1234.5, QStringLiteral("หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบสตางค์")},
      {1000000, QStringLiteral("หนึ่งล้านบาทถ้วน")},
      {12000000, QStringLiteral("สิบสองล้านบาทถ้วน")},
      {21000021, QStringLiteral("ยี่สิบเอ็ดล้านยี่สิบเอ็ดบาทถ้วน")},
      {15.9, QStringLiteral("สิบห้าบาทเก้าสิบสตางค์")},
      {0.5, QStringLiteral("บาทห้าสิบสตางค์")},
  };
  for (const auto& [amount, words] : cases)
    EXPECT_EQ(WithholdingCertificate::convertNumberToThaiBahtText(amount), words) << amount;
}

TEST(WithholdingCertificate, TheWithholdingIsCutToTenthsAndWrittenInTheFormsMoneyForm) {
  // The cut drops digits and does not round: 15.99 gives 15.9, not 16. The row 2.3 matters because
  // its double lies just below 2.3, and a careless cut could give 2.2.
  for (const auto& [amount, cut] : std::vector<std::pair<double, double>>{{123.45, 123.4}, {15.99, 15.9}, {0.05, 0}, {2.3, 2.3}, {1500, 1500}})
    EXPECT_DOUBLE_EQ(WithholdingCertificate::cutToTenths(amount), cut) << amount;
  // Three blanks separate the baht, with their thousands comma, from the point and the satang.
  EXPECT_EQ(WithholdingCertificate::money(1234.5), QStringLiteral("1,234   .50"));
  EXPECT_EQ(WithholdingCertificate::money(0), QStringLiteral("0   .00"));
}

TEST(WithholdingCertificate, TaxIdsAreGroupedWherePresent) {
  // Blanks follow the 1st, 5th, 10th and 12th digits. A short id gets each blank it reaches, so
  // "12345" ends in one and "123" has just the first.
  const std::vector<std::pair<QString, QString>> cases{{QStringLiteral("1234567890123"), QStringLiteral("1 2345 67890 12 3")},
                                                       {QStringLiteral("12345"), QStringLiteral("1 2345 ")},
                                                       {QStringLiteral("123"), QStringLiteral("1 23")},
                                                       {QString(), QString()}};
  for (const auto& [id, grouped] : cases) EXPECT_EQ(WithholdingCertificate::formatTaxId(id), grouped) << id.toStdString();
}

TEST(WithholdingCertificate, TheFieldsTakeTheRecordAndTheShopInFormOrder) {
  ExpenseHistoryData d;
  d.documentDate = QStringLiteral("2025-01-05");
  d.customerName = QStringLiteral("Payee");
  d.customerTax = QStringLiteral("1234567890123");
  d.totalAmount = JsonNumber{1500};
  d.withHoldingTaxAmount = JsonNumber{0.05};
  // The shop has a tax id but no name or address, which brings out the fallback texts for name1
  // and add1.
  Branch shop;
  shop.taxId = QStringLiteral("0105551234567");
  const auto fields = WithholdingCertificate::fieldValues(d, shop);
  // Fatal on purpose: front() and back() below are undefined on an empty list.
  ASSERT_EQ(fields.size(), 15u);
  const auto value = [&](const char* name) {
    for (const auto& [n, v] : fields)
      if (n == QLatin1String(name)) return v;
    return QStringLiteral("<none>");
  };
  EXPECT_EQ(fields.front().first, QStringLiteral("id1"));
  EXPECT_EQ(fields.back().first, QStringLiteral("total"));
  EXPECT_EQ(value("id1"), QStringLiteral("0 1055 51234 56 7"));
  EXPECT_EQ(value("name1"), QStringLiteral("ไม่ระบุ"));
  EXPECT_EQ(value("add1"), QStringLiteral("ไม่ระบุ"));
  // The payee's missing address stays empty, unlike the shop's, which is replaced by a text.
  EXPECT_EQ(value("add2"), QString());
  // Years are written in the Buddhist era: 2025 + 543 = 2568.
  EXPECT_EQ(value("date14.0"), QStringLiteral("5 มกราคม 2568"));
  EXPECT_EQ(value("date_pay"), QStringLiteral("5"));
  EXPECT_EQ(value("month_pay"), QStringLiteral("        มกราคม"));
  EXPECT_EQ(value("year_pay"), QStringLiteral("2568"));
  EXPECT_EQ(value("pay1.13.0"), QStringLiteral("1,500   .00"));
  EXPECT_EQ(value("pay1.14"), value("pay1.13.0"));
  // The withheld 0.05 is cut to tenths before it is written, which leaves 0.
  EXPECT_EQ(value("tax1.13.0"), QStringLiteral("0   .00"));
  EXPECT_EQ(value("tax1.14"), value("tax1.13.0"));
  // The words spell the withheld amount after the cut, not the 1,500 paid.
  EXPECT_EQ(value("total"), QStringLiteral("ศูนย์บาทถ้วน"));
}

}  // namespace
}  // namespace vantora::test
