// The vehicle ticket as laid out for the screen and the printer: the net of the weigh-in against the third
// row, the third row by one-time type, the weigh-in time from a timestamp in seconds or milliseconds, the
// fixed texts, the font scale and the signature boxes.
#include "app/modules/weighing_summary/controllers/summary_arguments.h"
#include "app/modules/weighing_summary/views/vehicle_ticket_layout.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

QString ticketText(const char* text) { return QString::fromUtf8(text); }

// Builds a ticket with a fixed day and clock, weigh-in at 08:05 and now at 10:20, so the expected
// labels don't depend on when the test runs. car is the weight of the third row unless weighOut is
// true; then out takes its place.
VehicleTicketInput ticketOf(double in, double car, bool weighOut = false, double out = 0) {
  VehicleTicketInput t;
  t.today = QDate(2026, 1, 15);
  t.now = QDateTime(QDate(2026, 1, 15), QTime(10, 20));
  t.staff = ticketText("ไม่ระบุ");
  t.address = QStringLiteral("-");
  t.customer = ticketText("ไม่ระบุลูกค้า");
  t.plate = ticketText("กข 1234");
  t.weighInTime = QDateTime(QDate(2026, 1, 15), QTime(8, 5));
  t.weighingIn = in;
  t.weighingCar = car;
  t.weighOut = weighOut;
  t.weighingOut = out;
  return t;
}

// other is the weight set against the weigh-in, passed on as the car weight; net is the exact
// printed text, with thousands separators and two decimals.
struct NetCase {
  const char* name;
  double in;
  double other;
  const char* net;
};

class TicketNet : public ::testing::TestWithParam<NetCase> {};

// Checks the function alone and then the laid-out ticket, so the "net" row must show the same text
// as vehicleTicketNet.
TEST_P(TicketNet, IsTheDistanceOfTheTwoWeights) {
  const NetCase& c = GetParam();
  EXPECT_EQ(vehicleTicketNet(c.in, c.other), QString::fromLatin1(c.net));
  const ReceiptLayout ticket = layoutVehicleTicket(ticketOf(c.in, c.other));
  ASSERT_NE(ticket.find(QStringLiteral("net")), nullptr);
  EXPECT_EQ(ticket.find(QStringLiteral("net"))->text, QString::fromLatin1(c.net));
}

// Reversed would be -7,500 as a plain subtraction, yet prints without a sign. Fraction gives
// exactly 1000.125, which both pins the rounding of the half upwards and needs the separator.
INSTANTIATE_TEST_SUITE_P(Nets, TicketNet,
                         ::testing::Values(NetCase{"EmptyWeight", 12000, 4500, "7,500.00"},
                                           NetCase{"Reversed", 4500, 12000, "7,500.00"},
                                           NetCase{"Equal", 4500, 4500, "0.00"},
                                           NetCase{"Fraction", 1000.25, 0.125, "1,000.13"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleTicket, TheThirdRowIsTheWeighOutForTypeThreeAndTheSavedEmptyWeightOtherwise) {
  const ReceiptLayout saved = layoutVehicleTicket(ticketOf(12000, 4500));
  EXPECT_EQ(saved.find(QStringLiteral("out.label"))->text, ticketText("ใช้น้ำหนักรถเบาที่บันทึก"));
  // The weight rows show one decimal and no thousands separator, unlike the net.
  EXPECT_EQ(saved.find(QStringLiteral("out"))->text, QStringLiteral("4500.0")) << "a plain decimal";
  EXPECT_EQ(saved.find(QStringLiteral("in"))->text, QStringLiteral("12000.0"));
  EXPECT_EQ(saved.find(QStringLiteral("in.label"))->text, ticketText("ชั่งเข้า  08:05 น."));

  // The saved car weight of 4500 is still passed in but must be ignored: 12000 - 3000 gives
  // 9,000.00, where 4500 would give 7,500.00.
  const ReceiptLayout out = layoutVehicleTicket(ticketOf(12000, 4500, true, 3000));
  EXPECT_EQ(out.find(QStringLiteral("out.label"))->text, ticketText("ชั่งออก  10:20 น.")) << "the time of building";
  EXPECT_EQ(out.find(QStringLiteral("out"))->text, QStringLiteral("3000.0"));
  EXPECT_EQ(out.find(QStringLiteral("net"))->text, QStringLiteral("9,000.00"));
  for (const char* fixed : {"ใบชั่งน้ำหนัก", "ไม่ระบุ", "ไม่ระบุลูกค้า", "กข 1234", "ผู้ชั่ง/ผู้จ่ายเงิน", "ผู้ขาย/ผู้รับเงิน"})
    EXPECT_TRUE(out.hasText(ticketText(fixed))) << fixed;
  EXPECT_TRUE(out.find(QStringLiteral("title"))->underline);
  EXPECT_DOUBLE_EQ(out.width, 229.0);
}

TEST(VehicleTicket, TheSameMomentInSecondsOrMillisecondsGivesTheSameWeighInTime) {
  // Local time with whole seconds, so both units hold exactly the same moment; the 30 seconds must
  // not show in the label.
  const QDateTime at(QDate(2026, 1, 15), QTime(8, 5, 30));
  // Both variants hold a 64-bit integer, so only the size of the number can tell seconds from
  // milliseconds.
  const auto seconds = readSummaryTimestamp(QVariant::fromValue(at.toSecsSinceEpoch()));
  const auto millis = readSummaryTimestamp(QVariant::fromValue(at.toMSecsSinceEpoch()));
  // Both results are optional and are dereferenced below, so the test stops here if either
  // couldn't be read.
  ASSERT_TRUE(seconds && millis);
  VehicleTicketInput a = ticketOf(1, 0);
  a.weighInTime = *seconds;
  VehicleTicketInput b = ticketOf(1, 0);
  b.weighInTime = *millis;
  EXPECT_EQ(layoutVehicleTicket(a).find(QStringLiteral("in.label"))->text, ticketText("ชั่งเข้า  08:05 น."));
  EXPECT_EQ(layoutVehicleTicket(b).find(QStringLiteral("in.label"))->text, ticketText("ชั่งเข้า  08:05 น."));
}

// The two tickets differ only in fontScale. At 1.5 the title is 21 and the net 15, which
// corresponds to 14 and 10 unscaled.
TEST(VehicleTicket, ALargerFontScaleEnlargesEveryTextAndTheStrip) {
  VehicleTicketInput big = ticketOf(12000, 4500);
  big.fontScale = 1.5;
  const ReceiptLayout normal = layoutVehicleTicket(ticketOf(12000, 4500));
  const ReceiptLayout larger = layoutVehicleTicket(big);
  EXPECT_GT(larger.height, normal.height);
  EXPECT_DOUBLE_EQ(larger.find(QStringLiteral("title"))->fontSize, 21.0);
  EXPECT_DOUBLE_EQ(larger.find(QStringLiteral("net"))->fontSize, 15.0);
}

// Without signatures the boxes stay below 70; a signature on the staff side alone must raise the
// customer box too, or the captions would no longer line up.
TEST(VehicleTicket, EmptyBoxesAreLowAndOneSignatureMakesBoth70High) {
  const ReceiptLayout none = layoutVehicleTicket(ticketOf(1, 0));
  const auto targets = none.all(QStringLiteral("signature.staff"));
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_LT(targets.front()->rect.height(), 70);
  EXPECT_EQ(targets.front()->text, QStringLiteral("staff")) << "the signature page's type";
  VehicleTicketInput signedIn = ticketOf(1, 0);
  // The ticket takes a decoded image, not Base64 text as the bill does. A new QImage has undefined
  // pixels, hence the fill on the next line.
  signedIn.staffSignature = QImage(200, 80, QImage::Format_RGB32);
  signedIn.staffSignature.fill(Qt::black);
  const ReceiptLayout one = layoutVehicleTicket(signedIn);
  EXPECT_DOUBLE_EQ(one.find(QStringLiteral("signature.customer"))->rect.height(), 70);
  const ReceiptItem* picture = one.find(QStringLiteral("signature.staff.picture"));
  ASSERT_NE(picture, nullptr);
  // The source is 200 wide and 80 high, so a picture taller than wide proves that it was turned.
  EXPECT_GT(picture->rect.height(), picture->rect.width()) << "a quarter turn";
  // Equal caption tops show that both boxes end at the same height, signed or not.
  EXPECT_EQ(one.find(QStringLiteral("signature.staff.caption"))->rect.top(),
            one.find(QStringLiteral("signature.customer.caption"))->rect.top());
}

}  // namespace
}  // namespace vantora::test
