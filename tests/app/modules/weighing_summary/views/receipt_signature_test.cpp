// The signature fields at the end of a receipt: which sides show, their pictures, edit marks, lock rules
// and tap targets, checked on the layout list.
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace vantora {
namespace {

// Draws a white image with one black row at half its height and returns the raw PNG file bytes. A
// signature stored on a bill is Base64 text, so those callers encode the result, while newStaff
// takes the bytes as they are.
QByteArray png(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (int x = 0; x < width; ++x) image.setPixel(x, height / 2, qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QBuffer writes straight into bytes, but save() needs the device open for writing first.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Despite the name, the bill carries no signature yet and neither side is switched on; each test
// adds what it needs. The id 31 is also part of the "31_staff" key in LockRules, so the two change
// together.
ReceiptInput signedReceipt(const char* type = "ONE_TIME") {
  ReceiptInput input;
  input.bill.id = 31;
  input.bill.code = QStringLiteral("KV31");
  input.bill.weighingType = QString::fromUtf8(type);
  auto line = std::make_shared<Weighing>();
  line->materialName = QStringLiteral("PET");
  line->weighingIn = 10;
  line->price = 5;
  // Must come after weighingIn and price are set, as the derived weight and price are worked out
  // from them.
  line->calculateWeightAndPrice();
  input.bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
  input.settings.nameAndLogo = false;
  input.settings.qrTracking = false;
  return input;
}

// Returns the side names ("staff", "customer") carried as text by the tap items, in layout order.
// An empty result means that no side can be tapped.
std::vector<QString> tapTargets(const ReceiptLayout& layout) {
  std::vector<QString> out;
  for (const ReceiptItem* item : layout.all(QStringLiteral("signature.tap"))) out.push_back(item->text);
  return out;
}

// Runs the four on/off combinations for both weighing types, eight layouts in all, so the sides
// depend on the settings and not on the kind of bill.
TEST(ReceiptSignature, SettingsChooseTheSides) {
  struct Case {
    bool weigher;
    bool receiver;
    std::vector<QString> sides;
  };
  // The comparison is order-sensitive: with both on, staff must come before customer.
  const std::vector<Case> cases = {{false, false, {}},
                                   {true, false, {QStringLiteral("staff")}},
                                   {false, true, {QStringLiteral("customer")}},
                                   {true, true, {QStringLiteral("staff"), QStringLiteral("customer")}}};
  for (const char* type : {"ONE_TIME", "IN_OUT"}) {
    for (const Case& c : cases) {
      ReceiptInput input = signedReceipt(type);
      // weigher switches the staff side and receiver the customer side.
      input.signatures.weigher = c.weigher;
      input.signatures.receiver = c.receiver;
      const ReceiptLayout layout = layoutReceipt(input);
      EXPECT_EQ(tapTargets(layout), c.sides) << type << c.weigher << c.receiver;
      // Comparing with the flag itself also proves that the caption is absent when its side is
      // off.
      EXPECT_EQ(layout.hasText(QStringLiteral("ผู้ชั่ง/ผู้จ่ายเงิน")), c.weigher) << type;
      EXPECT_EQ(layout.hasText(QStringLiteral("ผู้ขาย/ผู้รับเงิน")), c.receiver) << type;
    }
  }
}

TEST(ReceiptSignature, OneSideIsCentredAtItsScreenWidth) {
  // Width is window × 120 / 360, capped at 205: a 540 window gives 180, while 1280 would give
  // about 427 and is cut to 205.
  struct Case {
    double window;
    double width;
  };
  // 120 screen-width units of a 360-wide design, never wider than the strip's 205-unit column.
  for (const Case& c : std::vector<Case>{{360, 120}, {540, 180}, {1280, 205}}) {
    ReceiptInput input = signedReceipt();
    input.signatures.receiver = true;
    input.windowWidth = c.window;
    const ReceiptLayout layout = layoutReceipt(input);
    const ReceiptItem* target = layout.find(QStringLiteral("signature.tap"));
    ASSERT_NE(target, nullptr);
    EXPECT_NEAR(target->rect.width(), c.width, 1e-9) << c.window;
    // The strip is 229 units wide, so the centre stays at 114.5 whatever the width of the field.
    EXPECT_NEAR(target->rect.center().x(), 229 / 2.0, 1e-9) << c.window;
  }
  // Both: two halves 10 apart.
  ReceiptInput input = signedReceipt();
  input.signatures.weigher = input.signatures.receiver = true;
  const auto targets = layoutReceipt(input).all(QStringLiteral("signature.tap"));
  ASSERT_EQ(targets.size(), 2u);
  // The 205-unit column less the gap of 10 leaves 195, half of it for each side.
  EXPECT_NEAR(targets[0]->rect.width(), 97.5, 1e-9);
  EXPECT_NEAR(targets[1]->rect.left() - targets[0]->rect.right(), 10, 1e-9);
}

TEST(ReceiptSignature, ArrivedSignatureIsLockedAndTheOtherSideStandsTall) {
  ReceiptInput input = signedReceipt();
  input.signatures.weigher = input.signatures.receiver = true;
  // Only the stored text is set, with no newStaff and no entry in signedFields, which is what
  // makes this side count as locked.
  input.bill.staffSignature = QString::fromLatin1(png(200, 80).toBase64());
  const ReceiptLayout layout = layoutReceipt(input);
  const ReceiptItem* picture = layout.find(QStringLiteral("signature.staff.picture"));
  ASSERT_NE(picture, nullptr);
  // Turned a quarter clockwise: the 200 × 80 drawing stands 80 × 200, fitted into the 70-high box.
  EXPECT_EQ(picture->picture.size(), QSize(80, 200));
  // Fitting 200 down to 70 is a scale of 0.35, so the standing picture is about 28 wide.
  EXPECT_NEAR(picture->rect.height(), 70, 1e-9);
  EXPECT_EQ(layout.find(QStringLiteral("signature.staff.edit")), nullptr);
  EXPECT_EQ(tapTargets(layout), std::vector<QString>{QStringLiteral("customer")});
  // The empty customer side is 70 high too: both lines at the same height.
  EXPECT_NEAR(layout.find(QStringLiteral("signature.customer.line"))->rect.top(),
              layout.find(QStringLiteral("signature.staff.line"))->rect.top(), 1e-9);
  EXPECT_NE(layout.find(QStringLiteral("signature.customer.edit")), nullptr);
  // A signed bill leaves out the 35-unit room to sign by hand.
  ReceiptInput unsignedInput = signedReceipt();
  // Same sides switched on but no stored picture, so the signature is the only difference between
  // the two layouts.
  unsignedInput.signatures = input.signatures;
  // The staff side has no tap item here, so this finds the customer's.
  const double signedTop = layout.find(QStringLiteral("signature.tap"))->rect.top();
  const double unsignedTop = layoutReceipt(unsignedInput).find(QStringLiteral("signature.tap"))->rect.top();
  EXPECT_NEAR(unsignedTop - signedTop, 35, 1e-9);
}

// A stored signature locks its side unless it was drawn or saved here. Being busy takes away the
// edit mark but leaves the tap target.
TEST(ReceiptSignature, LockRules) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    bool heldHere;
    bool savedHere;
    bool busy;
    bool picture;
    bool target;
    bool edit;
  };
  const QString valid = QString::fromLatin1(png(60, 30).toBase64());
  // Text that isn't Base64 yields no picture yet still locks the side: any stored value counts,
  // readable or not.
  const std::vector<Case> cases = {
      {"empty side", std::nullopt, false, false, false, false, true, true},
      {"stored", valid, false, false, false, true, false, false},
      {"stored, drawn again here", valid, true, false, false, true, true, true},
      {"stored, saved here (merged)", valid, false, true, false, true, true, true},
      {"not Base64", QStringLiteral("%%%not*base64"), false, false, false, false, false, false},
      {"busy", std::nullopt, false, false, true, false, true, false},
      {"busy, drawn here", std::nullopt, true, false, true, true, true, false}};
  for (const Case& c : cases) {
    ReceiptInput input = signedReceipt();
    input.signatures.weigher = true;
    input.bill.staffSignature = c.stored;
    if (c.heldHere) input.signatures.newStaff = png(50, 20);
    // The key is the bill id, an underscore and the side; it reopens a side whose signature is
    // already stored.
    if (c.savedHere) input.signatures.signedFields.insert(QStringLiteral("31_staff"));
    input.signatures.busy = c.busy;
    const ReceiptLayout layout = layoutReceipt(input);
    // Each flag is compared with presence, so a row fails on an item too many as well as on one
    // missing.
    EXPECT_EQ(layout.find(QStringLiteral("signature.staff.picture")) != nullptr, c.picture) << c.name;
    EXPECT_EQ(!tapTargets(layout).empty(), c.target) << c.name;
    EXPECT_EQ(layout.find(QStringLiteral("signature.staff.edit")) != nullptr, c.edit) << c.name;
  }
}

// Only the first of the two bills is signed, and that is enough to show the picture and close the
// field for the whole merged receipt.
TEST(ReceiptSignature, MergedReceiptSignsTheFirstBill) {
  MergedReceiptInput input;
  input.common = signedReceipt();
  input.common.signatures.receiver = true;
  // Both bills are copies, so the bill in common stays unsigned and the picture can only come from
  // the list of bills.
  Report first = input.common.bill;
  first.customerSignature = QString::fromLatin1(png(60, 30).toBase64());
  Report second = input.common.bill;
  second.id = 32;
  input.bills = {{first, {}, {}, std::nullopt, std::nullopt}, {second, {}, {}, std::nullopt, std::nullopt}};
  const ReceiptLayout layout = layoutMergedReceipt(input);
  EXPECT_NE(layout.find(QStringLiteral("signature.customer.picture")), nullptr);
  EXPECT_TRUE(tapTargets(layout).empty());
  // Two bills still share one signature field, hence a single caption.
  ASSERT_EQ(layout.all(QStringLiteral("signature.customer.caption")).size(), 1u);
}

}  // namespace
}  // namespace vantora
