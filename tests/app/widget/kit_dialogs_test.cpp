/*
 * Checks the helpers that open a dialog and turn its answer into a typed result. A test queues
 * scripted answers by dialog name on FakeDialogs, runs the helper's coroutine to its end and then
 * looks both ways: at the arguments the dialog was opened with, through opened(), and at the value
 * the helper made of the answer. Answers have to be queued before the helper runs, and several
 * under one name are used up in the order they were queued. The Refusals suite adds a
 * RecordingNavigator to see whether taking the offline offer leads to its settings page.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

#include "app/core/route_names.h"
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/task_runner.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

namespace vantora::test {
namespace {

QString kitText(const char* text) { return QString::fromUtf8(text); }

// The task is taken by value, so the coroutine frame owns it while it is awaited. The result goes
// out through a pointer, and the optional behind it has to live until the task has ended.
template <typename T>
QCoro::Task<> storeKitResult(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

template <typename T>
std::optional<T> runKitNow(QCoro::Task<T> task) {
  // Stays empty if the task has not ended after one pass of the event loop, so the outer optional
  // means finished or not. Where T is itself an optional, the inner one tells whether the dialog
  // gave an answer; that is why several tests check has_value() twice.
  std::optional<T> result;
  auto runner = storeKitResult(std::move(task), &result);
  // A QCoro task starts running when it is called, not when it is awaited; this pass also lets
  // continuations posted to the event loop run.
  QCoreApplication::processEvents();
  return result;
}

TEST(WeighingDialogs, SkipPartialPaymentReadsThePaidTotalAndRest) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("Message"), QVariant(true), DismissReason::Ok);
  // The amounts go in as rest, paid, total, while the sentence reads paid, total, rest: 750.00 is
  // passed first and shows up last. The three values differ, so a swapped pair would change the
  // message.
  const auto skipped = runKitNow(MessageUtil::showSkipPartialPaymentDialog(dialogs, QStringLiteral("750.00"),
                                                                        QStringLiteral("500.00"),
                                                                        QStringLiteral("1,250.00")));
  ASSERT_TRUE(skipped.has_value());
  EXPECT_TRUE(*skipped);
  const QVariantMap& args = dialogs.opened().at(0).arguments;
  EXPECT_EQ(args.value(QStringLiteral("message")).toString(),
            kitText("จ่ายแล้ว 500.00 จาก 1,250.00 บาท ยังค้างชำระ 750.00 บาท ยอดที่ค้างจะจ่ายเพิ่มภายหลังไม่ได้ ต้องการข้ามหรือไม่"));
  EXPECT_EQ(args.value(QStringLiteral("okText")).toString(), kitText("ตกลง"));
  EXPECT_EQ(args.value(QStringLiteral("cancelText")).toString(), kitText("ยกเลิก"));
  // The keys must be present and false. A missing key would give an invalid QVariant, which does
  // not equal QVariant(false).
  EXPECT_EQ(args.value(QStringLiteral("dismissOnOutside")), QVariant(false));
  EXPECT_EQ(args.value(QStringLiteral("dismissOnBack")), QVariant(false));

  // Cancel carries an invalid QVariant. The expected optional<bool>(false) says two things at
  // once: the task ended, and the answer was no. An unfinished task would compare as nullopt and
  // fail.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  EXPECT_EQ(runKitNow(MessageUtil::showSkipPartialPaymentDialog(dialogs, {}, {}, {})), std::optional<bool>(false));
}

TEST(WeighingDialogs, CustomDeductionAnswersOnlyOnSave) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("CustomWeighing"),
                 QVariantMap{{QStringLiteral("description"), kitText("ชื้นดิน")}, {QStringLiteral("amount"), QStringLiteral("12.53")}});
  const auto saved = runKitNow(MessageUtil::showCustomWeighingDialog(dialogs, {kitText("ชื้น"), kitText("ดิน")}, kitText("กก."), true));
  // The outer optional is the finished task, the inner one the saved deduction. ASSERT leaves the
  // test here, before the lines below dereference either of them.
  ASSERT_TRUE(saved.has_value() && saved->has_value());
  EXPECT_EQ((*saved)->description, kitText("ชื้นดิน"));
  EXPECT_EQ((*saved)->amount, QStringLiteral("12.53"));
  const QVariantMap& args = dialogs.opened().at(0).arguments;
  EXPECT_EQ(args.value(QStringLiteral("presets")).toStringList(), (QStringList{kitText("ชื้น"), kitText("ดิน")}));
  EXPECT_EQ(args.value(QStringLiteral("landscape")), QVariant(true));

  dialogs.answer(QStringLiteral("CustomWeighing"), QVariant(), DismissReason::CloseIcon);
  const auto closed = runKitNow(MessageUtil::showCustomWeighingDialog(dialogs, {}, kitText("กก."), false, kitText("a"), kitText("1")));
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->has_value()) << "the close icon gives nothing, whatever the fields hold";
}

TEST(WeighingDialogs, PriceSaveAnswersEvenAnEmptyText) {
  FakeDialogs dialogs;
  // A valid QVariant that holds an empty text is still an answer, while the closed dialog further
  // down gives an invalid one. The helper has to tell them apart by validity; testing the text for
  // emptiness would turn a saved empty price into a closed dialog.
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QString());
  const auto empty = runKitNow(MessageUtil::showChangeProductPriceDialog(dialogs, QStringLiteral("12")));
  ASSERT_TRUE(empty.has_value() && empty->has_value());
  EXPECT_EQ(**empty, QString());
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QVariant(), DismissReason::CloseIcon);
  const auto closed = runKitNow(MessageUtil::showChangeProductPriceDialog(dialogs));
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->has_value());
}

TEST(WeighingDialogs, DropCustomPriceConfirmsOnlyWithYes) {
  FakeDialogs dialogs;
  // A tap outside is a third way to leave besides the two buttons, and it has to count as keeping
  // the custom price.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::TapOutside);
  EXPECT_EQ(runKitNow(MessageUtil::showCancelLogMaterialPriceDialog(dialogs)), std::optional<bool>(false));
  const QVariantMap& args = dialogs.opened().at(0).arguments;
  EXPECT_EQ(args.value(QStringLiteral("message")).toString(), kitText("ยกเลิกราคากำหนดเอง"));
  EXPECT_EQ(args.value(QStringLiteral("okText")).toString(), kitText("ยืนยัน"));
  EXPECT_EQ(args.value(QStringLiteral("cancelText")).toString(), kitText("กลับ"));
  dialogs.answer(QStringLiteral("Message"), QVariant(true), DismissReason::Ok);
  EXPECT_EQ(runKitNow(MessageUtil::showCancelLogMaterialPriceDialog(dialogs)), std::optional<bool>(true));
}

// Two tags that differ where the conversion to dialog arguments branches: the first has a colour
// and the default scope, the second is GLOBAL and has no colour.
std::vector<CustomerTag> twoTags() {
  CustomerTag a;
  a.id = 5;
  a.name = QStringLiteral("VIP Buyer");
  a.colorHex = QStringLiteral("#FF0000");
  CustomerTag b;
  b.id = 9;
  b.name = QStringLiteral("Shared");
  b.scope = QStringLiteral("GLOBAL");
  b.description = QStringLiteral("every shop");
  return {a, b};
}

TEST(CustomerDialogs, FilterHandsBackTheSelectionOnlyOnOk) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("CustomerFilter"),
                 QVariantMap{{QStringLiteral("grade"), QStringLiteral("VIP")}, {QStringLiteral("tagId"), 5}},
                 DismissReason::Ok);
  // The initial selection has a type but the scripted answer has none. The result must come from
  // the answer alone: if it were merged with the initial one, JURISTIC would survive and the check
  // on type below would fail.
  const CustomerFilterSelection initial{std::nullopt, QStringLiteral("JURISTIC"), std::nullopt};
  const auto chosen = runKitNow(showCustomerFilterDialog(dialogs, twoTags(), initial, true));
  ASSERT_TRUE(chosen.has_value() && chosen->has_value());
  EXPECT_EQ((*chosen)->grade, QStringLiteral("VIP"));
  EXPECT_EQ((*chosen)->tagId, 5);
  EXPECT_FALSE((*chosen)->type.has_value());
  const QVariantMap& args = dialogs.opened().at(0).arguments;
  EXPECT_EQ(args.value(QStringLiteral("initial")).toMap().value(QStringLiteral("type")), QVariant(QStringLiteral("JURISTIC")));
  const QVariantList tags = args.value(QStringLiteral("tags")).toList();
  ASSERT_EQ(tags.size(), 2);
  // Given as #FF0000 and passed on in lower case, the form QColor::name() writes.
  EXPECT_EQ(tags[0].toMap().value(QStringLiteral("color")).toString(), QStringLiteral("#ff0000"));
  // A tag without a colour leaves the key out instead of sending an empty value.
  EXPECT_FALSE(tags[1].toMap().contains(QStringLiteral("color")));
  EXPECT_EQ(tags[1].toMap().value(QStringLiteral("isGlobal")), QVariant(true));

  dialogs.answer(QStringLiteral("CustomerFilter"), QVariant(), DismissReason::Cancel);
  // Cancel yields no selection at all, which the caller can tell from a selection with every field
  // empty, that is, from filters taken off on purpose.
  const auto cancelled = runKitNow(showCustomerFilterDialog(dialogs, twoTags(), initial, false));
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_FALSE(cancelled->has_value());
}

TEST(CustomerDialogs, TagsComeBackAsASetAndTheCallersSetStays) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{qint64(9)}, DismissReason::Ok);
  const QSet<qint64> before{5};
  const auto chosen = runKitNow(showCustomerTagDialog(dialogs, twoTags(), before));
  ASSERT_TRUE(chosen.has_value() && chosen->has_value());
  EXPECT_EQ(**chosen, QSet<qint64>{9});
  EXPECT_EQ(before, QSet<qint64>{5});
  // The set becomes a list on its way to the dialog. QSet has no fixed order, so comparing with a
  // list works here because there is just one element.
  EXPECT_EQ(dialogs.opened().at(0).arguments.value(QStringLiteral("chosen")).toList(), QVariantList{qint64(5)});
}

TEST(ConfirmDialog, WatermarkChoiceTravelsInTheAnswer) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("CustomConfirm"),
                 QVariantMap{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), true}}, DismissReason::Ok);
  // The choice is switched on while the watermark itself has no value yet, so the dialog is told
  // hasWatermark true and starts from false. The answer then supplies the true that the outcome
  // reports.
  ConfirmOptions options{.cancelLabel = kitText("ยกเลิก"), .confirmLabel = kitText("บันทึก"), .watermarkChoice = true,
                         .watermark = std::optional<bool>()};
  const auto outcome = runKitNow(showCustomConfirmDialog(dialogs, options));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->confirmed);
  EXPECT_EQ(outcome->watermark, std::optional<bool>(true));
  const QVariantMap& args = dialogs.opened().at(0).arguments;
  EXPECT_EQ(args.value(QStringLiteral("hasWatermark")), QVariant(true));
  EXPECT_EQ(args.value(QStringLiteral("watermark")), QVariant(false)) << "a null choice reads as false";

  // Without a shared value there is nothing to carry.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}}, DismissReason::Cancel);
  // The outcome is a plain struct, not an optional, so a cancelled dialog still returns one:
  // confirmed is false, watermark stays empty and reason says how the dialog was closed.
  const auto cancelled = runKitNow(showCustomConfirmDialog(dialogs, ConfirmOptions{.title = QStringLiteral("Delete?")}));
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_FALSE(cancelled->confirmed);
  EXPECT_FALSE(cancelled->watermark.has_value());
  EXPECT_EQ(cancelled->reason, DismissReason::Cancel);
  // opened() keeps every dialog of the test in order, so index 1 is this second call.
  EXPECT_FALSE(dialogs.opened().at(1).arguments.contains(QStringLiteral("hasWatermark")));
}

TEST(QcRejectDialog, OnlyOkGoesOnToPrint) {
  FakeDialogs dialogs;
  // Three answers under one name are handed out first in, first out: the tap outside and the close
  // icon each give false, and the third call gets the OK.
  dialogs.answer(QStringLiteral("QcReject"), QVariant(), DismissReason::TapOutside);
  dialogs.answer(QStringLiteral("QcReject"), QVariant(), DismissReason::CloseIcon);
  dialogs.answer(QStringLiteral("QcReject"), QVariant(true), DismissReason::Ok);
  EXPECT_EQ(runKitNow(showQcRejectDialog(dialogs)), std::optional<bool>(false));
  EXPECT_EQ(runKitNow(showQcRejectDialog(dialogs)), std::optional<bool>(false));
  EXPECT_EQ(runKitNow(showQcRejectDialog(dialogs)), std::optional<bool>(true));
}

TEST(BillFontSheet, ChosenScaleOrNothing) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("BillFontSize"), QVariant(1.2), DismissReason::Ok);
  // QColor(0x77, 0xA1, 0xC7) reaches the sheet as the text #77a1c7. The nested optional reads as:
  // the task ended, and the scale 1.2 was chosen.
  EXPECT_EQ(runKitNow(showBillPrintFontSizeSheet(dialogs, 1.0, QColor(0x77, 0xA1, 0xC7))),
            std::optional<std::optional<double>>(1.2));
  EXPECT_EQ(dialogs.opened().at(0).arguments.value(QStringLiteral("activeColor")).toString(), QStringLiteral("#77a1c7"));
  dialogs.answer(QStringLiteral("BillFontSize"), QVariant(), DismissReason::TapOutside);
  const auto closed = runKitNow(showBillPrintFontSizeSheet(dialogs, 1.0));
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->has_value());
  // No colour was passed this time, so the sheet gets the helper's default one.
  EXPECT_EQ(dialogs.opened().at(1).arguments.value(QStringLiteral("activeColor")).toString(), QStringLiteral("#324c7b"));
}

TEST(TypeChoiceDialog, AnswersTheCardIndexWithinRange) {
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("TypeChoice"), QVariant(1), DismissReason::Ok);
  // Two cards allow the indexes 0 and 1. The 7 comes with DismissReason::Ok and must still turn
  // into no choice, because a caller would use the index to pick from its own cards.
  dialogs.answer(QStringLiteral("TypeChoice"), QVariant(7), DismissReason::Ok);
  const std::vector<DocumentButton> cards{{kitText("ชั่งเข้า"), {}}, {kitText("ชั่งออก"), kitText("รถบรรทุก")}};
  EXPECT_EQ(runKitNow(showTypeDialog(dialogs, kitText("เลือก"), {}, cards)), std::optional<std::optional<int>>(1));
  const auto outOfRange = runKitNow(showTypeDialog(dialogs, kitText("เลือก"), {}, cards));
  ASSERT_TRUE(outOfRange.has_value());
  EXPECT_FALSE(outOfRange->has_value());
}

TEST(SessionExpiry, OnlyA401OpensTheDialog) {
  FakeDialogs dialogs;
  // The empty optional stands for a call without any HTTP status. No answer is queued in this
  // test, since none of the three may open a dialog.
  for (std::optional<int> status : {std::optional<int>(200), std::optional<int>(403), std::optional<int>()}) {
    EXPECT_EQ(runKitNow(handleSessionExpired(dialogs, status)), std::optional<bool>(false));
  }
  // The false results alone would not prove this: a dialog that was opened and then declined could
  // return false too.
  EXPECT_TRUE(dialogs.opened().empty());
}

// After a call the server did not take, without words of the screen's own: which dialog, and where it led.
struct RefusalCase {
  // Becomes the last part of the test's name, so it has to be unique in the suite and made of
  // letters, digits and underscores.
  const char* name;
  Result<ApiResponse> answer;
  const char* offlineAnswer;  // the offer's answer ("offline" takes it), or null when no offer is expected
  RefusalShown shown;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

Result<ApiResponse> refusedWith(ResultStatus status, std::optional<int> code) {
  return Result<ApiResponse>::failure(status, code, QStringLiteral("planned"));
}

using Nav = RecordingNavigator::Kind;

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, A401SignsOutAndAnyOtherFailureOffersTheOfflineMode) {
  const RefusalCase& c = GetParam();
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  // Queued in every case but used up only where the session has expired. The answer to the offline
  // offer is queued only where the case expects that offer.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  if (c.offlineAnswer) dialogs.answer(QStringLiteral("ChangeToOffline"), QString::fromUtf8(c.offlineAnswer));
  EXPECT_EQ(await(showRefusal(dialogs, navigation, c.answer)), c.shown);
  // ASSERT rather than EXPECT, because front() on an empty list is undefined.
  ASSERT_EQ(dialogs.opened().size(), 1u) << "one dialog, whatever the failure";
  const FakeDialogs::Opened& shown = dialogs.opened().front();
  if (c.shown == RefusalShown::SessionExpired) {
    EXPECT_EQ(shown.name, QStringLiteral("Message"));
    EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString(), LocalizationService::local().txtSessionExpiredTitle());
  } else {
    EXPECT_EQ(shown.name, QStringLiteral("ChangeToOffline"));
  }
  // The settings page is pushed only when the offer was taken. A declined offer and an expired
  // session must both leave the list of pushes empty.
  EXPECT_EQ(navigation.routesOf(Nav::Push), c.shown == RefusalShown::OfflineTaken
                                                ? QStringList{routes::kOfflineModeSettings}
                                                : QStringList{});
}

// A 401 ends the session and the other failures bring the offline offer; "online" declines it and
// "offline" takes it. In malformed_json the HTTP status is a good 200, yet the unreadable body
// alone makes it a failure. In record_says_401 the transport says 200 and success, and the 401
// inside the record decides.
INSTANTIATE_TEST_SUITE_P(
    Failures, Refusals,
    ::testing::Values(
        RefusalCase{"unauthorized", refusedWith(ResultStatus::HttpStatus, 401), nullptr, RefusalShown::SessionExpired},
        RefusalCase{"forbidden", refusedWith(ResultStatus::HttpStatus, 403), "online", RefusalShown::OfflineOffer},
        RefusalCase{"server_error", refusedWith(ResultStatus::HttpStatus, 500), "offline", RefusalShown::OfflineTaken},
        RefusalCase{"timed_out", refusedWith(ResultStatus::NoAnswer, std::nullopt), "offline", RefusalShown::OfflineTaken},
        RefusalCase{"malformed_json", refusedWith(ResultStatus::BadBody, 200), "offline", RefusalShown::OfflineTaken},
        // A 2xx whose record names another status (the stock bill's answer) counts by the record's.
        RefusalCase{"record_says_401", Result<ApiResponse>::success(ApiResponse(401), 200), nullptr,
                    RefusalShown::SessionExpired},
        RefusalCase{"record_says_500", Result<ApiResponse>::success(ApiResponse(500), 200), "offline",
                    RefusalShown::OfflineTaken}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
