// The preparation of a bill for its store on its own: the header fields every save fills, the QC request
// of a line and the rows the offline queue takes, over plain state standing in for the screen's.
#include "app/modules/weighing/controllers/line_preparation.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::lines {
namespace {

// The screen's state the preparation reads, field by field.
struct ScreenState {
  // The defaults describe a buy of the ONE_TIME type with no car, no truck and QC off, so a test
  // sets only what it is about.
  ReportWeighType type = ReportWeighType::ONE_TIME;
  bool selling = false;
  Customer customer;
  Car car;
  QString typedCar;
  qint64 truckId = 0;
  QString truckNumber;
  QString comment;
  QString qcRemark;
  std::optional<QString> deviceUser = QStringLiteral("สมชาย ใจดี");
  // None here means that the setting exists but has no value yet; it is only looked at when
  // withBillSettings is true.
  std::optional<bool> rounded;
  bool withBillSettings = false;
  bool qcOn = false;
  bool qcAsked = false;
  std::optional<LinePreparation::Activity> activity;

  // The callbacks hold a pointer to this struct and read the fields when they are called. The
  // state must therefore outlive the preparation and must not be moved while one is in use; a
  // field changed later is seen by the next call.
  LinePreparation make() {
    LinePreparation::Dependencies d;
    d.weighType = [this] { return type; };
    d.sellingMode = [this] { return selling; };
    d.customer = [this] { return customer; };
    d.car = [this] { return car; };
    d.typedCarNumber = [this] { return typedCar; };
    d.truckId = [this] { return truckId; };
    d.truckNumber = [this] { return truckNumber; };
    d.comment = [this] { return comment; };
    d.qcRemark = [this] { return qcRemark; };
    d.deviceUser = [this] { return deviceUser; };
    // Without bill settings the callback itself is left unset, which is a different case from a
    // callback that returns none. The header tests cover both, and both give no rounding.
    if (withBillSettings) d.roundedTotal = [this] { return rounded; };
    d.qcOn = [this] { return qcOn; };
    d.qcAsked = [this] { return qcAsked; };
    d.activity = [this] { return activity; };
    return LinePreparation(std::move(d));
  }
};

// The product id is ten times the material id, so that a mix-up shows: material(3) has product id
// 30 and materialId 3.
Product material(qint64 id, bool requireQc = false, double threshold = 0) {
  Product p;
  p.id = id * 10;
  p.materialId = id;
  p.name = QStringLiteral("ทองแดง %1").arg(id);
  p.requireQC = requireQc;
  p.quantityThreshold = threshold;
  return p;
}

// A line as the weighing screen holds it. rowId decides how the queue sees it: with an id the line
// is already saved and becomes a changed row, without one it becomes an added row. The line's own
// materialId and materialName stay unset, so those must come from the product.
std::shared_ptr<Weighing> line(qint64 materialId, double weighIn, std::optional<qint64> rowId = std::nullopt) {
  auto w = std::make_shared<Weighing>();
  w->product = material(materialId);
  w->vantoMaterialId = materialId * 10;
  w->weighingIn = weighIn;
  w->price = 12.5;
  w->deductName = QStringLiteral("ความชื้น 5%");
  w->deductVolume = 0.5;
  w->inputType = QStringLiteral("weighing");
  w->transactionItemId = rowId;
  return w;
}

// ---- the header ---------------------------------------------------------------------------------------------

struct HeaderCase {
  const char* name;
  ReportWeighType type;
  // The two arguments of fillHeader: create is the first save of a bill, finalize is the issue of
  // an existing one.
  bool create;
  bool finalize;
  std::optional<QString> weighingType;  // none: left as it was on the copy
  std::optional<bool> success;          // none: no "success"
};

class HeaderByWeighType : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderByWeighType, NamesTheWeighTypeAndCompletesWhatEndsAtOnce) {
  const HeaderCase& c = GetParam();
  ScreenState state;
  state.type = c.type;
  Report copy;
  // A value that fillHeader does not write itself, so that "left alone" can be told from
  // "written".
  copy.weighingType = QStringLiteral("KEPT");
  copy.success = false;  // an edit that does not complete the bill leaves the copy's own
  state.make().fillHeader(copy, c.create, c.finalize);
  EXPECT_EQ(copy.weighingType, c.weighingType.value_or(QStringLiteral("KEPT")));
  // On a first save the result must be exactly the case's value, so for FirstOneTime the false put
  // on the copy has to become none. On an edit, none means untouched: LaterLine keeps the false,
  // while IssuedBill turns it into true.
  EXPECT_EQ(copy.success, c.create ? c.success : std::optional<bool>(c.success.value_or(false)));
}

// IN, IN_OUT and OUT are all written as "IN_OUT" on the first save. IN_OUT_ONLY and the two car
// weight types are complete as soon as they are created. On an edit the weighing type is not
// written, and the bill is completed either by finalize or, as in WeighOutEdit, by the OUT type
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderByWeighType,
    ::testing::Values(HeaderCase{"FirstOneTime", ReportWeighType::ONE_TIME, true, false, QStringLiteral("ONE_TIME"), std::nullopt},
                      HeaderCase{"FirstWeighIn", ReportWeighType::IN, true, false, QStringLiteral("IN_OUT"), std::nullopt},
                      HeaderCase{"FirstInAndOut", ReportWeighType::IN_OUT, true, false, QStringLiteral("IN_OUT"), std::nullopt},
                      HeaderCase{"FirstWeighOut", ReportWeighType::OUT, true, false, QStringLiteral("IN_OUT"), std::nullopt},
                      HeaderCase{"FirstInOutOnly", ReportWeighType::IN_OUT_ONLY, true, false, QStringLiteral("IN_OUT_ONLY"), true},
                      HeaderCase{"FirstCarWeight", ReportWeighType::CAR_WEIGHT, true, false, QStringLiteral("CAR_WEIGHT"), true},
                      HeaderCase{"FirstCarWeightNoProduct", ReportWeighType::NP_CAR_WEIGHT, true, false, QStringLiteral("NP_CAR_WEIGHT"), true},
                      HeaderCase{"LaterLine", ReportWeighType::ONE_TIME, false, false, std::nullopt, std::nullopt},
                      HeaderCase{"IssuedBill", ReportWeighType::ONE_TIME, false, true, std::nullopt, true},
                      HeaderCase{"WeighOutEdit", ReportWeighType::OUT, false, false, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets both a picked car and a typed number to show which wins: the plate is put together as
// prefix, " - ", digits, a space and the province, and the typed text does not appear.
TEST(Header, TakesTheScreensCustomerStaffRemarkAndVehicle) {
  ScreenState state;
  state.selling = true;
  state.customer.id = 7;
  state.customer.address = QStringLiteral("12 ถนนสุขุมวิท");
  state.comment = QStringLiteral("ลูกค้าขอใบเสร็จ");
  state.car.prefix = QStringLiteral("กข");
  state.car.digit = QStringLiteral("1234");
  state.car.province = QStringLiteral("กรุงเทพมหานคร");
  state.typedCar = QStringLiteral("not used");
  state.truckId = 4;
  state.truckNumber = QStringLiteral("70-1234");
  Report copy;
  state.make().fillHeader(copy, true, false);
  EXPECT_EQ(copy.reportType, QStringLiteral("SELL"));
  ASSERT_TRUE(copy.customer);
  EXPECT_EQ(copy.customer->id, 7);
  EXPECT_EQ(copy.customerDetail, QStringLiteral("12 ถนนสุขุมวิท"));
  EXPECT_EQ(copy.staff, QStringLiteral("สมชาย ใจดี"));
  EXPECT_EQ(copy.comment, QStringLiteral("ลูกค้าขอใบเสร็จ"));
  EXPECT_EQ(copy.carPlate, QStringLiteral("กข - 1234 กรุงเทพมหานคร")) << "a picked car is written from its parts";
  EXPECT_EQ(copy.truckId, 4);
  EXPECT_EQ(copy.truckNumber, QStringLiteral("70-1234"));
  EXPECT_EQ(copy.roundOff, false) << "no bill settings: the total is not rounded";
}

// Starts from a copy that already carries truck 9, while the state has truck id 0. On a first
// save, 0 must clear both truck fields instead of leaving the old ones.
TEST(Header, ATypedCarNumberNoTruckAndTheRoundingSetting) {
  ScreenState state;
  state.typedCar = QStringLiteral("1กข 1234");
  state.deviceUser.reset();
  state.withBillSettings = true;
  state.rounded = true;
  Report copy;
  copy.truckId = 9;
  copy.truckNumber = QStringLiteral("old");
  state.make().fillHeader(copy, true, false);
  EXPECT_EQ(copy.reportType, QStringLiteral("BUY"));
  EXPECT_EQ(copy.carPlate, QStringLiteral("1กข 1234")) << "no car picked: the field's text";
  EXPECT_FALSE(copy.truckId.has_value()) << "no truck is sent as none, not as id 0";
  EXPECT_FALSE(copy.truckNumber.has_value());
  EXPECT_FALSE(copy.staff.has_value());
  EXPECT_EQ(copy.roundOff, true);
  // The callback is still set but now returns none. The copy holds true from the call before, so
  // this also shows that false is really written.
  state.rounded.reset();
  state.make().fillHeader(copy, true, false);
  EXPECT_EQ(copy.roundOff, false) << "a setting not read yet rounds nothing";
}

// Runs three saves over one copy, so the order matters: the edit writes activity 31, the next edit
// clears it because none is chosen any more, and the final first save must not touch the field at
// all.
TEST(Header, AnEditNamesTheChosenActivityOrClearsAnEarlierOne) {
  ScreenState state;
  state.activity = LinePreparation::Activity{31, QStringLiteral("โครงการแลกขวด")};
  Report copy;
  copy.truckId = 9;
  state.make().fillHeader(copy, false, false);
  EXPECT_EQ(copy.brandActivityId, 31);
  EXPECT_EQ(copy.brandActivityName, QStringLiteral("โครงการแลกขวด"));
  EXPECT_EQ(copy.truckId, 9) << "an edit leaves the truck the bill was created with";
  state.activity.reset();
  state.make().fillHeader(copy, false, false);
  EXPECT_FALSE(copy.brandActivityId.has_value());
  EXPECT_FALSE(copy.brandActivityName.has_value());
  // Put on by hand after the clearing; if a first save cleared activities as an edit does, the 5
  // would be gone.
  copy.brandActivityId = 5;
  state.make().fillHeader(copy, true, false);
  EXPECT_EQ(copy.brandActivityId, 5) << "the first line names no activity";
}

// ---- the QC request -------------------------------------------------------------------------------------------

struct QcCase {
  const char* name;
  bool qcOn;
  // Three independent causes follow: the cashier asked, the weight is over the threshold, or the
  // material was weighed in and out. One is enough, provided that qcOn holds.
  bool asked;
  bool overThreshold;
  bool inOutMaterial;
  bool pending;
};

class QcRequest : public ::testing::TestWithParam<QcCase> {};

// needsQc and applyQcRequest are checked with the same arguments because they must agree: the
// first tells whether a check is due, the second writes that answer on the line.
TEST_P(QcRequest, IsPendingWithItsRequesterOnlyWhenTheBranchChecksAndACauseHolds) {
  const QcCase& c = GetParam();
  ScreenState state;
  state.qcOn = c.qcOn;
  state.qcAsked = c.asked;
  state.qcRemark = QStringLiteral("ตรวจความชื้น");
  Weighing item;
  // Remains of an earlier request. A pending line must overwrite them, and a line that needs no
  // check must drop them, or it would still name a requester and a reason.
  item.qcRequestBy = QStringLiteral("someone before");
  item.qcRequestReason = QStringLiteral("earlier");
  const LinePreparation preparation = state.make();
  EXPECT_EQ(preparation.needsQc(c.overThreshold, c.inOutMaterial), c.pending);
  preparation.applyQcRequest(item, c.overThreshold, c.inOutMaterial);
  if (c.pending) {
    EXPECT_EQ(item.qcStatus, QStringLiteral("PENDING"));
    EXPECT_EQ(item.qcRequestBy, QStringLiteral("สมชาย ใจดี"));
    EXPECT_EQ(item.qcRequestReason, QStringLiteral("ตรวจความชื้น"));
  } else {
    EXPECT_EQ(item.qcStatus, QStringLiteral("NOT_REQUIRED"));
    EXPECT_FALSE(item.qcRequestBy.has_value());
    EXPECT_FALSE(item.qcRequestReason.has_value());
  }
}

// The first case has every cause but a branch that does not check, so qcOn outranks them all. The
// last three have one cause each, which proves that no cause needs another.
INSTANTIATE_TEST_SUITE_P(Cases, QcRequest,
                         ::testing::Values(QcCase{"BranchOffNeverPending", false, true, true, true, false},
                                           QcCase{"NoCause", true, false, false, false, false},
                                           QcCase{"AskedByTheCashier", true, true, false, false, true},
                                           QcCase{"OverThreshold", true, false, true, false, true},
                                           QcCase{"WeighedInAndOut", true, false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The header leaves the staff as none when there is no device user, but a QC request still has to
// carry a requester. An empty optional never equals a QString, so the expectation fails if the
// field is left unset.
TEST(QcRequester, AnAbsentDeviceUserRequestsWithAnEmptyName) {
  ScreenState state;
  state.qcOn = state.qcAsked = true;
  state.deviceUser.reset();
  Weighing item;
  state.make().applyQcRequest(item, false, false);
  EXPECT_EQ(item.qcRequestBy, QString());
}

// The limit is exclusive: with a threshold of 100, a weight of 100 is not over it and 100.01 is.
// The product's requireQC comes first, so 120 against 100 counts for nothing when the material
// asks for no check.
TEST(QcThreshold, OnlyAMaterialThatAsksAndAWeightAboveIt) {
  Weighing none;
  EXPECT_FALSE(LinePreparation::overQcThreshold(none, 500)) << "no material";
  Weighing item;
  item.product = material(1, false, 100);
  EXPECT_FALSE(LinePreparation::overQcThreshold(item, 120)) << "the material asks for none";
  item.product = material(1, true, 100);
  EXPECT_FALSE(LinePreparation::overQcThreshold(item, 100)) << "at the threshold";
  EXPECT_TRUE(LinePreparation::overQcThreshold(item, 100.01));
}

// ---- the offline queue's rows ----------------------------------------------------------------------------------

TEST(QueuedBill, TakesTheHeaderAndTheFirstLine) {
  ScreenState state;
  state.type = ReportWeighType::IN_OUT_ONLY;
  Report copy;
  copy.carPlate = QStringLiteral("1กข 1234");
  copy.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
  copy.customer = std::make_shared<Customer>();
  copy.customer->id = 7;
  // Deliberately different from the state's IN_OUT_ONLY, to show which of the two reaches the
  // queue.
  copy.weighingType = QStringLiteral("IN_OUT");
  // line(3, 120) gives material 3, vantoMaterialId 30, price 12.5 and a deduction of 0.5; the
  // expectations below are these values copied over.
  auto first = line(3, 120);
  first->qcStatus = QStringLiteral("PENDING");
  first->qcRequestBy = QStringLiteral("สมชาย ใจดี");
  const OfflineNewTransaction bill = state.make().queuedBill(copy, *first);
  EXPECT_EQ(bill.carNumber, QStringLiteral("1กข 1234"));
  EXPECT_EQ(bill.customerId, 7);
  EXPECT_EQ(bill.customerDetail, QStringLiteral("12 ถนนสุขุมวิท"));
  EXPECT_EQ(bill.weightType, QStringLiteral("IN_OUT_ONLY")) << "the queue keeps the vehicle weighing's own type";
  EXPECT_EQ(bill.type, QStringLiteral("BUY")) << "a copy without its type is a buy";
  EXPECT_EQ(bill.materialId, 3) << "from the material when the line has no id of its own";
  EXPECT_EQ(bill.materialName, QStringLiteral("ทองแดง 3"));
  EXPECT_EQ(bill.vantoMaterialId, 30);
  EXPECT_DOUBLE_EQ(bill.price, 12.5);
  EXPECT_DOUBLE_EQ(bill.weighingIn, 120);
  EXPECT_DOUBLE_EQ(bill.deductVolume, 0.5);
  EXPECT_EQ(bill.qcStatus, QStringLiteral("PENDING"));
  EXPECT_EQ(bill.qcRequestBy, QStringLiteral("สมชาย ใจดี"));
  EXPECT_FALSE(bill.weighingInImage.has_value()) << "the photo is the caller's";
  // For ONE_TIME the copy's own text is taken again, so the state's type replaces it only for some
  // weigh types.
  state.type = ReportWeighType::ONE_TIME;
  EXPECT_EQ(state.make().queuedBill(copy, *first).weightType, QStringLiteral("IN_OUT"));
}

struct QueueLinesCase {
  const char* name;
  ReportWeighType type;
  // With finalize the bill is being issued: the unsaved third line is then not queued as a new
  // row.
  bool finalize;
  int modified;  // rows changed
  int created;   // rows added
};

class QueuedLines : public ::testing::TestWithParam<QueueLinesCase> {};

// Two saved lines and an unsaved one go through each weigh type. A weigh-out gives one changed
// row, a weigh-in only the added one, a later line all three, and an issued bill the two saved
// rows.
TEST_P(QueuedLines, FollowTheWeighType) {
  const QueueLinesCase& c = GetParam();
  ScreenState state;
  state.type = c.type;
  WeighingList items{line(1, 10, 501), line(2, 20, 502), line(3, 30)};
  const QByteArray photo("jpeg");
  const auto lines = state.make().queuedLines(items, {901, 902}, c.finalize, photo);
  int modified = 0;
  int created = 0;
  // The conditional yields the counter itself, not a copy, so += 1 raises the chosen one.
  for (const auto& l : lines) (l.isCreated() ? created : modified) += 1;
  EXPECT_EQ(modified, c.modified);
  EXPECT_EQ(created, c.created);
  // Where there is an added row it comes after the changed ones, so back() finds it. It must be
  // the third line, material 3 with 30, and it carries the photo.
  if (created) {
    const auto* added = lines.back().asCreated();
    ASSERT_NE(added, nullptr) << "the new row comes last";
    EXPECT_EQ(added->materialId, 3);
    EXPECT_DOUBLE_EQ(added->weighingIn, 30);
    EXPECT_EQ(added->weighingInImage, photo);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QueuedLines,
                         ::testing::Values(QueueLinesCase{"WeighOut", ReportWeighType::OUT, false, 1, 0},
                                           QueueLinesCase{"WeighIn", ReportWeighType::IN, false, 0, 1},
                                           QueueLinesCase{"LaterLine", ReportWeighType::ONE_TIME, false, 2, 1},
                                           QueueLinesCase{"IssuedBill", ReportWeighType::ONE_TIME, true, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only one queue id is given for two saved lines. The first line has an id at its position and
// takes 901; the second finds nothing at position 1 and falls back to its transactionItemId, 502.
TEST(QueuedLines, SavedRowsTakeTheirQueueIdsByPositionElseTheirLineIds) {
  ScreenState state;
  WeighingList items{line(1, 10, 501), line(2, 20, 502), line(3, 30)};
  const auto lines = state.make().queuedLines(items, {901}, false, std::nullopt);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].asModified()->id, 901);
  EXPECT_EQ(lines[1].asModified()->id, 502) << "no queue row at its place: its line id";
  EXPECT_EQ(lines[1].asModified()->materialName, QStringLiteral("ทองแดง 2"));
  // No photo was passed, and the added row says so with none.
  EXPECT_FALSE(lines[2].asCreated()->weighingInImage.has_value());
}

TEST(QueuedLines, TheWeighOutChangesItsOwnRowWithTheWeightOutAndPhoto) {
  ScreenState state;
  state.type = ReportWeighType::OUT;
  auto out = line(4, 300);
  // The line has no transactionItemId and the queue id list is empty, so this id is the one the
  // changed row must end up with.
  out->id = 77;
  out->materialId = 4;
  // The line's own name wins over its product's, which would be "ทองแดง 4".
  out->materialName = QStringLiteral("เหล็ก");
  out->weighingOut = 120;
  out->qcStatus = QStringLiteral("COMPLETE");
  // The same photo argument that a weigh-in stores as weighingInImage lands in weighingOutImage
  // for a weigh-out.
  const auto lines = state.make().queuedLines(WeighingList{out}, {}, false, QByteArray("jpeg"));
  ASSERT_EQ(lines.size(), 1u);
  const auto* row = lines[0].asModified();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->id, 77);
  EXPECT_EQ(row->materialName, QStringLiteral("เหล็ก"));
  EXPECT_EQ(row->weighingOut, 120.0);
  EXPECT_EQ(row->weighingOutImage, QByteArray("jpeg"));
  EXPECT_EQ(row->qcStatus, QStringLiteral("COMPLETE"));
  // A weigh-out over an empty list has no line to change and must give no rows.
  EXPECT_TRUE(state.make().queuedLines(WeighingList{}, {}, false, std::nullopt).empty());
}

// queuedEdit and createdLine are static: an edit is built from the copy and the finished rows
// alone, so no screen state is needed and the type texts come straight from the copy.
TEST(QueuedEdit, TakesTheHeaderAndTheRows) {
  Report copy;
  copy.carPlate = QStringLiteral("1กข 1234");
  copy.customer = std::make_shared<Customer>();
  copy.customer->id = 7;
  copy.weighingType = QStringLiteral("ONE_TIME");
  copy.reportType = QStringLiteral("SELL");
  std::vector<OfflineWeighingTransactionItem> rows;
  // OfflineWeighingTransactionItem rows are built by the caller and then moved into the edit, so
  // "rows" must not be read after the call below.
  rows.push_back(LinePreparation::createdLine(*line(1, 10), std::nullopt));
  const OfflineTransactionEdit edit = LinePreparation::queuedEdit(copy, 42, std::move(rows));
  EXPECT_EQ(edit.transactionId, 42);
  EXPECT_EQ(edit.carNumber, QStringLiteral("1กข 1234"));
  EXPECT_EQ(edit.customerId, 7);
  EXPECT_EQ(edit.customerDetail, QString()) << "written empty, not as none";
  EXPECT_EQ(edit.weightType, QStringLiteral("ONE_TIME"));
  EXPECT_EQ(edit.type, QStringLiteral("SELL"));
  EXPECT_EQ(edit.items.size(), 1u);
}

}  // namespace
}  // namespace vantora::test::lines
