/*
 * Opens the app's dialogs through MessageUtil, the kit's show functions or IDialogs::ask and
 * checks their width, the ways they close and what they answer. Opening a dialog gives a QCoro
 * task; keep or keepDone awaits it and stores the result in a local variable, which the test polls
 * while qWaitFor runs the event loop. waitForDialog holds clicks and keys back until the dialog is
 * at rest, and noDialogOpen waits until DialogHost counts none. Tables drive the suites for
 * layouts and closing, while the plain tests follow single dialogs through rules of their own. The
 * landscape source, the locale and the default KeyValueContainer outlive a test, so the tests that
 * change them also put them back.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>
#include <optional>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include <nlohmann/json.hpp>
#include "app/core/router.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/widget/dialog_host.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::kit_dialogs_test {
namespace {

// Waits until the dialog that shows the named item has finished opening and its header has drawn itself.
QQuickItem* waitForDialog(UiHarness& ui, const QString& objectName) {
  QQuickItem* item = waitForOpenDialog(ui, objectName);
  if (!item) return nullptr;
  // A bottom sheet slides in: wait until it rests in place.
  QObject* sheet = popupCardOf(item)->parent();
  // Only a card whose parent has a "progress" property slides; for other dialogs property() gives
  // an invalid QVariant and the wait is skipped. Clicking before progress reaches 1.0 would aim at
  // a row that is still moving.
  if (sheet && sheet->property("progress").isValid()) {
    if (!QTest::qWaitFor([sheet] { return sheet->property("progress").toDouble() == 1.0; }, 15000)) return nullptr;
  }
  QQuickItem* header = ui.findObject(QStringLiteral("dialogHeader"));
  // A dialog may have no header, or a hidden one, and then there is nothing to wait for. Waiting
  // for "settled" in that case could run into the 15-second limit and fail the dialog.
  if (header && header->isVisible()) {
    if (!QTest::qWaitFor([header] { return header->property("settled").toBool(); }, 15000)) return nullptr;
  }
  // The properties can reach their end values before the picture does, so one more frame is drawn
  // before a caller captures or clicks.
  if (!ui.waitForFrame()) return nullptr;
  return item;
}

// Waits for the count instead of reading it once, because a dialog can still be closing after its
// answer has arrived. The extra frame lets the page be drawn without it.
bool noDialogOpen(UiHarness& ui) {
  return QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000) && ui.waitForFrame();
}

// Stores the awaited answer in *out, so an empty optional means that the dialog has not answered
// yet. The write happens when the dialog closes, so the variable behind out must live until then.
// Where T is itself optional, as for the PIN, a cancelled dialog leaves the outer level filled and
// the inner one empty.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// The counterpart of keep for a task without a value: there is nothing to store, so a flag marks
// the end.
QCoro::Task<> keepDone(QCoro::Task<> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

class KitDialogs : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void SetUp() override {
    const bool landscape = GetParam().landscape;
    // The source is a function that MessageUtil keeps beyond SetUp, so the flag is captured by
    // value; a reference to the local would dangle.
    MessageUtil::setLandscapeSource([landscape] { return landscape; });
  }
  // An empty function takes the fixture's source away again, so a later test does not inherit this
  // layout.
  void TearDown() override { MessageUtil::setLandscapeSource({}); }

  QString shot(const char* name) const {
    // The two-argument arg() fills both places in one pass, so a percent sign in a name would not
    // be replaced again. The name "info" in a layout called "portrait" gives
    // "dialog-info-portrait".
    return QStringLiteral("dialog-%1-%2").arg(QString::fromLatin1(name), QString::fromLatin1(GetParam().name));
  }
};

// Builds four tags with the ids 1 to 4 that differ in what the dialogs have to draw: the third has
// no colour, because its entry is null and colorHex stays unset, and the fourth has the scope
// GLOBAL. Callers refer to the ids, so the order of the names matters: the customer-tag entry
// preselects 1 and 3.
std::vector<CustomerTag> sampleTags() {
  std::vector<CustomerTag> tags;
  const char* names[] = {"ลูกค้าประจำ", "VIP Buyer", "ร้านค้าส่ง", "Shared"};
  const char* colours[] = {"#2E7D32", "#FFD54F", nullptr, "#324C7B"};
  for (int i = 0; i < 4; ++i) {
    CustomerTag tag;
    tag.id = i + 1;
    tag.name = QString::fromUtf8(names[i]);
    if (colours[i]) tag.colorHex = QString::fromLatin1(colours[i]);
    if (i == 3) tag.scope = QStringLiteral("GLOBAL");
    tags.push_back(tag);
  }
  return tags;
}

// Every dialog of the kit, opened the way controllers open it, pictured, then closed with its OK.
struct ShownDialog {
  const char* name;
  std::function<QCoro::Task<DialogOutcome>(IDialogs&)> open;
  const char* waitFor;  // an objectName inside the dialog
  // Names the item that is clicked to close the dialog; an empty string means that Escape is
  // pressed instead. It must not be null, since the test reads its first character.
  const char* closeWith;
  bool standardWidth = true;  // false: the dialog keeps a width of its own
};

// The two overloads bring dialogs with different answers to the one task type the tables hold. The
// answer is dropped and a default DialogOutcome returned, so a test using these can tell that a
// dialog has closed but not why or with what.
QCoro::Task<DialogOutcome> asOutcome(QCoro::Task<> task) {
  co_await std::move(task);
  co_return DialogOutcome{};
}
template <typename T>
QCoro::Task<DialogOutcome> asOutcome(QCoro::Task<T> task) {
  T value = co_await std::move(task);
  Q_UNUSED(value);
  co_return DialogOutcome{};
}

// The first four entries return a DialogOutcome task themselves; the others go through asOutcome.
// A new dialog needs an item in waitFor that is present as soon as it opens, and a closeWith that
// closes it in one step. The name also goes into the picture name, so it has to be unique.
const ShownDialog kShownDialogs[] = {
    {"info", [](IDialogs& d) { return MessageUtil::info(d, QStringLiteral("บันทึกข้อมูลเรียบร้อย")); }, "dialogOk", "dialogOk"},
    {"warning", [](IDialogs& d) { return MessageUtil::warning(d, QStringLiteral("น้ำหนักยังไม่คงที่")); }, "dialogOk", "dialogOk"},
    {"error", [](IDialogs& d) { return MessageUtil::error(d, QStringLiteral("เชื่อมต่อเครื่องชั่งไม่สำเร็จ")); }, "dialogOk", "dialogOk"},
    {"success", [](IDialogs& d) { return MessageUtil::success(d, QStringLiteral("พิมพ์ใบเสร็จแล้ว")); }, "dialogOk", "dialogOk"},
    {"question", [](IDialogs& d) { return asOutcome(MessageUtil::question(d, QStringLiteral("ต้องการบันทึกบิลหรือไม่"))); }, "dialogOk", "dialogOk"},
    {"error-message",
     [](IDialogs& d) {
       return asOutcome(MessageUtil::showErrorMessage(
           d, QStringLiteral("ไม่พบข้อมูลลูกค้า"), {.title = QStringLiteral("ผิดพลาด")}));
     },
     "dialogOk", "dialogOk"},
    {"server-error", [](IDialogs& d) { return asOutcome(MessageUtil::showServerErrorDialog(d, 502)); }, "dialogOk", "dialogOk"},
    {"delete-data", [](IDialogs& d) { return asOutcome(MessageUtil::showDeleteDataDialog(d)); }, "dialogOk", "dialogCancel"},
    {"duplicate-vehicle",
     [](IDialogs& d) { return asOutcome(MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(d, QStringLiteral("กข 1234"))); },
     "dialogOk", "dialogCancel"},
    {"offline-active", [](IDialogs& d) { return asOutcome(MessageUtil::showOfflineModeActiveDialog(d)); }, "dialogOk", "dialogOk"},
    {"change-to-offline", [](IDialogs& d) { return asOutcome(MessageUtil::showChangeToOfflineModeDialog(d)); }, "offlineTryAgain", "offlineTryAgain"},
    {"manager-pin", [](IDialogs& d) { return asOutcome(MessageUtil::showAskManagerPinDialog(d, false)); }, "managerPinEntry", "dialogClose"},
    {"logout", [](IDialogs& d) { return asOutcome(MessageUtil::showLogoutConfirmDialog(d)); }, "deleteBackup", "dialogCancel"},
    {"custom-weighing",
     [](IDialogs& d) {
       // The layout is passed in by the caller here, read from the same source that SetUp
       // installed, so the dialog follows the tested layout.
       return asOutcome(MessageUtil::showCustomWeighingDialog(
           d, {QStringLiteral("ชื้น"), QStringLiteral("ดิน"), QStringLiteral("ถุง"), QStringLiteral("น้ำ")},
           QStringLiteral("กก."), MessageUtil::isLandscapeImageEnabled()));
     },
     "deductionSave", "dialogClose"},
    {"change-price", [](IDialogs& d) { return asOutcome(MessageUtil::showChangeProductPriceDialog(d, QStringLiteral("12.50"))); }, "priceSave", "dialogClose"},
    {"scale-alert", [](IDialogs& d) { return asOutcome(MessageUtil::showScaleConnectionErrorAlert(d)); }, "scaleAlertNote", ""},
    {"skip-partial-payment",
     [](IDialogs& d) {
       return asOutcome(MessageUtil::showSkipPartialPaymentDialog(d, QStringLiteral("750.00"), QStringLiteral("500.00"),
                                                                  QStringLiteral("1,250.00")));
     },
     "dialogOk", "dialogCancel"},
    {"cancel-custom-price", [](IDialogs& d) { return asOutcome(MessageUtil::showCancelLogMaterialPriceDialog(d)); }, "dialogOk", "dialogCancel"},
    {"customer-filter",
     [](IDialogs& d) { return asOutcome(showCustomerFilterDialog(d, sampleTags(), {QStringLiteral("VIP"), std::nullopt, 2}, true)); },
     "filterClear", "dialogCancel", false},
    {"customer-filter-offline",
     [](IDialogs& d) { return asOutcome(showCustomerFilterDialog(d, sampleTags(), {}, false)); }, "tagsOffline", "dialogOk", false},
    {"customer-tag", [](IDialogs& d) { return asOutcome(showCustomerTagDialog(d, sampleTags(), {1, 3})); }, "tagSearch", "dialogOk", false},
    {"confirm",
     [](IDialogs& d) {
       return asOutcome(showCustomConfirmDialog(d, {.title = QStringLiteral("ลบเอกสาร"), .message = QStringLiteral("ต้องการลบเอกสารนี้หรือไม่"),
                                                    .cancelLabel = QStringLiteral("ยกเลิก"), .confirmLabel = QStringLiteral("ลบ"),
                                                    .confirmColor = MessageUtil::red()}));
     },
     "confirmTitle", "dialogCancel", false},
    {"confirm-watermark",
     [](IDialogs& d) {
       // An empty optional<bool> passed as watermark is not the same as leaving the option out:
       // the choice then has a value to change, which starts as null. The ConfirmDialog test below
       // shows the difference.
       return asOutcome(showCustomConfirmDialog(d, {.cancelLabel = QStringLiteral("ยกเลิก"), .confirmLabel = QStringLiteral("บันทึก"),
                                                    .watermarkChoice = true, .watermark = std::optional<bool>()}));
     },
     "watermarkOn", "dialogOk", false},
    {"qc-reject", [](IDialogs& d) { return asOutcome(showQcRejectDialog(d)); }, "dialogOk", "dialogOk", false},
    {"type-choice",
     [](IDialogs& d) {
       // The second choice has no description, so the picture shows a row with one and a row
       // without.
       return asOutcome(showTypeDialog(d, QStringLiteral("เลือกประเภทการชั่ง"), QStringLiteral("เลือกได้ครั้งละหนึ่งประเภท"),
                                       {{QStringLiteral("ชั่งเข้า"), QStringLiteral("รถเข้าพร้อมสินค้า")}, {QStringLiteral("ชั่งออก"), {}}}));
     },
     "typeChoice1", "typeChoice0", false},
    {"bill-font-size", [](IDialogs& d) { return asOutcome(showBillPrintFontSizeSheet(d, 1.0)); }, "fontScale3", "fontScale4", false},
};

TEST_P(KitDialogs, EveryDialogOpensInBothLayoutsWithTheWidthRule) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  // The dialogs open one after another in the same window, so a dialog left open would disturb the
  // next entry. SCOPED_TRACE puts the entry's name into a failure, since the loop is a single test
  // case per layout.
  for (const ShownDialog& shown : kShownDialogs) {
    SCOPED_TRACE(shown.name);
    std::optional<DialogOutcome> outcome;
    auto task = keep(shown.open(dialogs), &outcome);
    QQuickItem* item = waitForDialog(ui, QString::fromLatin1(shown.waitFor));
    ASSERT_NE(item, nullptr);
    const QImage image = ui.capture(shot(shown.name));
    EXPECT_TRUE(hasContent(image));
    // The PIN dialog takes its own flag (false here); every other one follows the landscape flag.
    const bool half = layout.landscape && QByteArray(shown.name) != "manager-pin";
    // A dialog with the standard width fills the window in portrait and takes exactly half of it
    // in landscape. One with a width of its own is only required not to be wider than the window.
    if (shown.standardWidth) {
      EXPECT_DOUBLE_EQ(popupCardOf(item)->width(), half ? layout.width / 2.0 : layout.width);
    } else {
      EXPECT_LE(popupCardOf(item)->width(), layout.width);
    }
    if (*shown.closeWith == '\0') {
      QTest::keyClick(&ui.view(), Qt::Key_Escape);
    } else {
      ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(shown.closeWith))));
    }
    // The waiting task writes into outcome, which belongs to this turn of the loop, so the answer
    // must have arrived before the turn ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
    ASSERT_TRUE(noDialogOpen(ui));
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, KitDialogs, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

// How each way of closing is reported, and which ways a dialog refuses.
enum class Action { Ok, Cancel, CloseIcon, TapOutside, Escape };

// One way through a dialog: the arguments that shape it, the actions tried in order, and the
// reason and answer reported by the last of them.
struct ReasonCase {
  const char* name;
  QVariantMap arguments;
  std::vector<Action> actions;  // the last one closes; the ones before it must leave the dialog open
  DismissReason reason;
  // Only the OK case expects a value, true; the others expect an invalid QVariant, which is
  // different from false.
  QVariant answer;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

// Builds the arguments of a message dialog with OK, Cancel and a close icon, so that every action
// has something to act on. The extra entries are written last and replace a default with the same
// key.
QVariantMap frameWith(std::initializer_list<std::pair<QString, QVariant>> extra) {
  QVariantMap arguments{{QStringLiteral("message"), QStringLiteral("closing")},
                        {QStringLiteral("okText"), QStringLiteral("OK")},
                        {QStringLiteral("cancelText"), QStringLiteral("Cancel")},
                        {QStringLiteral("showClose"), true}};
  for (const auto& [k, v] : extra) arguments[k] = v;
  return arguments;
}

// The cases also pin the defaults. Without dismissOnOutside a tap outside is refused, while Escape
// closes the dialog unless dismissOnBack is false. Escape is reported as DismissReason::Back.
const ReasonCase kReasonCases[] = {
    {"ok_button", frameWith({}), {Action::Ok}, DismissReason::Ok, QVariant(true)},
    {"cancel_button", frameWith({}), {Action::Cancel}, DismissReason::Cancel, QVariant()},
    {"close_icon", frameWith({}), {Action::CloseIcon}, DismissReason::CloseIcon, QVariant()},
    {"tap_outside", frameWith({{QStringLiteral("dismissOnOutside"), true}}), {Action::TapOutside},
     DismissReason::TapOutside, QVariant()},
    {"escape", frameWith({}), {Action::Escape}, DismissReason::Back, QVariant()},
    {"outside_refused_then_escape", frameWith({}), {Action::TapOutside, Action::Escape}, DismissReason::Back,
     QVariant()},
    {"escape_refused_then_close", frameWith({{QStringLiteral("dismissOnBack"), false}, {QStringLiteral("dismissOnOutside"), false}}),
     {Action::Escape, Action::TapOutside, Action::CloseIcon}, DismissReason::CloseIcon, QVariant()},
};

class DismissReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(DismissReasons, EachWayOfClosingReportsItsReason) {
  const ReasonCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-reasons-start"), 1280, 720));
  // The parameter is const and shared by the suite, so the landscape flag is added to a copy.
  QVariantMap arguments = c.arguments;
  arguments[QStringLiteral("landscape")] = true;  // half width: the corner of the window is outside it
  std::optional<DialogOutcome> outcome;
  // Asks by the dialog's name instead of through MessageUtil, so the test gets the whole outcome
  // with its reason and raw answer.
  auto task = keep(Dependencies::instance().require<IDialogs>().ask(QStringLiteral("Message"), arguments), &outcome);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("dialogMessage")), nullptr);
  for (size_t i = 0; i < c.actions.size(); ++i) {
    switch (c.actions[i]) {
      case Action::Ok: ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk")))); break;
      case Action::Cancel: ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel")))); break;
      case Action::CloseIcon: ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogClose")))); break;
      case Action::TapOutside:
        // The card is centred at half of 1280, so it spans about x 320 to 960 and a tap at (10,
        // 10) lands outside it.
        QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(ui.waitForFrame());
        break;
      case Action::Escape:
        QTest::keyClick(&ui.view(), Qt::Key_Escape);
        ASSERT_TRUE(ui.waitForFrame());
        break;
    }
    if (i + 1 < c.actions.size()) {
      // An action that is refused sends no signal to wait for, so the test gives a wrong closing
      // 50 ms to show itself before it checks that nothing was answered.
      QTest::qWait(50);
      EXPECT_FALSE(outcome.has_value()) << "refused action " << i;
      EXPECT_EQ(DialogHost::instance().openDialogs(), 1);
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  // Compares the names rather than the enum values, so a failure prints readable reasons.
  EXPECT_EQ(dismissReasonName(outcome->reason), dismissReasonName(c.reason));
  EXPECT_EQ(outcome->answer, c.answer);
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissReasons, ::testing::ValuesIn(kReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which of the standard dialogs a tap outside and the back action (Escape) close, with the label of
// their confirm button in an English UI (texts of the kit stay Thai unless they are localised).
struct StandardDismissalCase {
  const char* name;
  // Opens the dialog through the same function the controllers call, so the closing rules under
  // test are those set by MessageUtil and not by the table.
  std::function<QCoro::Task<DialogOutcome>(IDialogs&)> open;
  bool outsideCloses;
  bool escapeCloses;
  const char* closeWith;  // the button that closes it when neither does
  const char* okLabel;    // "dialogOk"'s text in English; empty: not checked
};

void PrintTo(const StandardDismissalCase& c, std::ostream* os) { *os << c.name; }

// The expected labels tell two groups apart. Those that read "OK" come from the translations and
// follow the English locale; those in Thai are fixed texts of the kit and stay the same. The two
// dialogs without a dialogOk button to check, and the buttonless message, leave okLabel empty.
const StandardDismissalCase kStandardDismissals[] = {
    {"error_message", [](IDialogs& d) { return asOutcome(MessageUtil::showErrorMessage(d, QStringLiteral("ผิดพลาด"))); }, true, true,
     "dialogOk", "ตกลง"},
    {"error_message_buttonless",
     [](IDialogs& d) {
       // With the button hidden and the tap outside switched off, Escape is the one way left, so
       // closeWith can stay empty: the test returns before it would click anything.
       return asOutcome(MessageUtil::showErrorMessage(
           d, QStringLiteral("ผิดพลาด"), {.showOkButton = false, .dismissOnTouchOutside = false}));
     },
     false, true, "", ""},
    {"error_message_dialog", [](IDialogs& d) { return asOutcome(MessageUtil::showErrorMessageDialog(d, QStringLiteral("ผิดพลาด"))); },
     true, true, "dialogOk", "OK"},
    {"server_error", [](IDialogs& d) { return asOutcome(MessageUtil::showServerErrorDialog(d, 502)); }, false, false, "dialogOk", "ตกลง"},
    {"not_supported_on_windows", [](IDialogs& d) { return asOutcome(MessageUtil::showNotSupportedOnWindowsMessage(d)); }, true, true,
     "dialogOk", "ตกลง"},
    {"delete_data", [](IDialogs& d) { return asOutcome(MessageUtil::showDeleteDataDialog(d)); }, true, true, "dialogCancel", "ลบ"},
    {"request_acceptance", [](IDialogs& d) { return asOutcome(MessageUtil::showRequestAcceptanceDialog(d, QStringLiteral("ยืนยันคำขอ"))); },
     false, false, "dialogCancel", "ยืนยัน"},
    {"duplicate_vehicle",
     [](IDialogs& d) { return asOutcome(MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(d, QStringLiteral("กข 1234"))); },
     true, true, "dialogCancel", "ยืนยัน"},
    {"change_to_offline", [](IDialogs& d) { return asOutcome(MessageUtil::showChangeToOfflineModeDialog(d)); }, false, false,
     "offlineTryAgain", ""},
    {"offline_active", [](IDialogs& d) { return asOutcome(MessageUtil::showOfflineModeActiveDialog(d)); }, false, false, "dialogOk", "OK"},
    {"manager_pin", [](IDialogs& d) { return asOutcome(MessageUtil::showAskManagerPinDialog(d, false)); }, false, false, "dialogClose", ""},
    {"logout", [](IDialogs& d) { return asOutcome(MessageUtil::showLogoutConfirmDialog(d)); }, true, true, "dialogCancel", "ยืนยัน"},
};

class StandardDismissal : public ::testing::TestWithParam<StandardDismissalCase> {
 protected:
  void SetUp() override {
    // Landscape gives the dialogs half the window's width, which leaves the corner free for the
    // tap outside.
    MessageUtil::setLandscapeSource([] { return true; });
    // waitFor runs the coroutine to its end before the test starts, so the dialog is built with
    // the English texts already in place.
    QCoro::waitFor(LocalizationService::changeLocale(QStringLiteral("en")));
  }
  void TearDown() override {
    // Thai is put back for the tests that follow, since other tests in these files compare Thai
    // texts.
    QCoro::waitFor(LocalizationService::changeLocale(QStringLiteral("th")));
    MessageUtil::setLandscapeSource({});
  }
};

// Tries the gentlest way first: a tap outside, then Escape, then the button named in closeWith.
// The test returns at the first way that is meant to close the dialog, so for a dialog that closes
// on a tap outside the Escape rule in the table is not exercised.
TEST_P(StandardDismissal, ATapOutsideAndEscapeCloseItOrNotAsItsOperationSays) {
  const StandardDismissalCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-dismissal-start"), 1280, 720));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  std::optional<DialogOutcome> outcome;
  auto task = keep(c.open(dialogs), &outcome);
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 1; }, 15000));
  QQuickItem* card = nullptr;
  // These dialogs share no single item, so the test looks for whichever of three known ones is
  // visible. Waiting for it to be shown fully matters because a tap during the opening could be
  // lost or be judged differently.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const char* name : {"dialogMessage", "managerPinEntry", "deleteBackup"}) {
      if (QQuickItem* item = ui.findObject(QString::fromLatin1(name)); item && item->isVisible()) card = item;
    }
    return card && waitUntilShown(card);
  }, 15000));
  // An empty label skips the check, because such a dialog may have no dialogOk item at all.
  if (*c.okLabel) {
    QQuickItem* ok = ui.findObject(QStringLiteral("dialogOk"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->property("text").toString(), QString::fromUtf8(c.okLabel));
  }

  // The window's corner lies outside a half-width dialog.
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(ui.waitForFrame());
  if (c.outsideCloses) {
    ASSERT_TRUE(noDialogOpen(ui)) << "a tap outside closes it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
    return;
  }
  // Gives a wrong closing time to begin before the count is read; the same pause follows Escape
  // below.
  QTest::qWait(50);
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1) << "a tap outside leaves it open";
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitForFrame());
  if (c.escapeCloses) {
    ASSERT_TRUE(noDialogOpen(ui)) << "Escape closes it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
    return;
  }
  QTest::qWait(50);
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1) << "Escape leaves it open";
  ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(c.closeWith))));
  ASSERT_TRUE(noDialogOpen(ui));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Operations, StandardDismissal, ::testing::ValuesIn(kStandardDismissals),
                         [](const auto& info) { return std::string(info.param.name); });

// The logout box starts unticked at every opening: a tick followed by a cancel does not carry over to the
// next plain confirm, which keeps the offline sign-in.
TEST(LogoutDialog, StartsUntickedAtEveryOpeningAndAnswersTheBoxOnConfirm) {
  // This is a plain test without a fixture, so it sets the layout itself and clears it again at
  // its last line.
  MessageUtil::setLandscapeSource([] { return false; });
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-logout-start"), 720, 1280));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  // Looks the row up anew at each call, since every opening may build new items and a kept pointer
  // could belong to a dialog that is gone. A missing row reads as unticked, which is why
  // waitForDialog is checked first.
  const auto ticked = [&ui] {
    QQuickItem* row = ui.findObject(QStringLiteral("deleteBackup"));
    return row && row->property("checked").toBool();
  };

  // Two levels: the outer one fills when the dialog closes, and the inner one holds the box's
  // state on a confirm and stays empty on a cancel.
  std::optional<std::optional<bool>> first;
  auto opening = keep(MessageUtil::showLogoutConfirmDialog(dialogs), &first);
  QQuickItem* row = waitForDialog(ui, QStringLiteral("deleteBackup"));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(ticked());
  ASSERT_TRUE(ui.click(ui.findText(QStringLiteral("ลบข้อมูลสำรอง"))));  // the row's text toggles the box too
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(ticked());
  const QImage image = ui.capture(QStringLiteral("dialog-logout-ticked"));
  // The panel is drawn: the card is white over the dimmed page.
  QQuickItem* card = popupCardOf(row);
  ASSERT_NE(card, nullptr);
  // Takes a point 6 units inside the card's left edge at half its height, where no text is
  // expected, and maps it from the card to the window.
  const QPointF inside = card->mapToScene(QPointF(6, card->height() / 2));
  // The picture may have more pixels than the window has units. If a window 720 wide gives a
  // picture 1440 wide, sx is 2 and the scene point (100, 300) is read at pixel (200, 600).
  const qreal sx = image.width() / static_cast<qreal>(ui.view().width());
  // The mask removes the alpha byte, so only red, green and blue have to be white.
  EXPECT_EQ(image.pixel(qRound(inside.x() * sx), qRound(inside.y() * sx)) & 0xFFFFFF, 0xFFFFFFu);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(noDialogOpen(ui));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 15000));
  EXPECT_FALSE(first->has_value()) << "cancel answers nothing";

  std::optional<std::optional<bool>> second;
  auto reopening = keep(MessageUtil::showLogoutConfirmDialog(dialogs), &second);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("deleteBackup")), nullptr);
  EXPECT_FALSE(ticked()) << "the tick of the cancelled opening carried over";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(noDialogOpen(ui));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 15000));
  ASSERT_TRUE(second->has_value());
  EXPECT_FALSE(**second) << "a plain confirm keeps the offline sign-in";

  std::optional<std::optional<bool>> third;
  auto again = keep(MessageUtil::showLogoutConfirmDialog(dialogs), &third);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("deleteBackup")), nullptr);
  // This time the box itself is tapped, while the first opening tapped the text, so both ways of
  // ticking are covered.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deleteBackupBox"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return third.has_value(); }, 15000));
  ASSERT_TRUE(third->has_value());
  EXPECT_TRUE(**third);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  MessageUtil::setLandscapeSource({});
}

TEST(ManagerPinDialog, AnswersAtTheSixthDigitAndNotBefore) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-pin-start"), 360, 690));
  std::optional<std::optional<QString>> pin;
  auto task = keep(MessageUtil::showAskManagerPinDialog(Dependencies::instance().require<IDialogs>()), &pin);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("managerPinEntry")), nullptr);
  // No click comes before the keys, so the entry must have the focus as soon as the dialog is
  // open. Of the six keys the "a" is dropped, which leaves the five digits 12345.
  for (char key : std::string("12a345")) QTest::keyClick(&ui.view(), key);  // the letter is refused
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(pin.has_value()) << "five digits do not complete it";
  ui.capture(QStringLiteral("dialog-manager-pin-five-digits-portrait"));
  // The sixth digit completes the PIN by itself; no button is pressed before the answer is
  // awaited.
  QTest::keyClick(&ui.view(), Qt::Key_6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pin.has_value(); }, 15000));
  ASSERT_TRUE(pin->has_value());
  EXPECT_EQ(**pin, QStringLiteral("123456"));
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(OfflineOfferDialog, OnlyTheLinkChoosesOfflineMode) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-offline-start"), 360, 690));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  // The answer is a plain bool, so one level of optional is enough: empty means still open, false
  // means try again, true means offline mode.
  std::optional<bool> retry;
  auto first = keep(MessageUtil::showChangeToOfflineModeDialog(dialogs), &retry);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("offlineTryAgain")), nullptr);
  // Both refused ways are tried before the check, so a failure says that one of them closed the
  // dialog but not which.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(retry.has_value()) << "neither Escape nor a tap outside closes it";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("offlineTryAgain"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return retry.has_value(); }, 15000));
  EXPECT_FALSE(*retry);
  ASSERT_TRUE(noDialogOpen(ui));

  std::optional<bool> offline;
  auto second = keep(MessageUtil::showChangeToOfflineModeDialog(dialogs), &offline);
  QQuickItem* hint = waitForDialog(ui, QStringLiteral("offlineHint"));
  ASSERT_NE(hint, nullptr);
  // The link lies inside a text, where its position depends on the font and the line breaks, so
  // the signal is invoked directly instead of clicking on it.
  QMetaObject::invokeMethod(hint, "linkActivated", Q_ARG(QString, QStringLiteral("offline")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return offline.has_value(); }, 15000));
  EXPECT_TRUE(*offline);
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(SessionExpiredDialog, OkClearsTheSessionKeepsTheOfflineStoreAndLeavesOnlyLogin) {
  KeyValueContainer& store = KeyValueContainer::defaultContainer();
  // Stores a string value under a key of the default container. The call's result is kept in a
  // named variable and marked as unused, so a write that fails shows up only in the checks further
  // down.
  const auto write = [&](const char* key, const char* value) {
    auto written = store.write(QString::fromLatin1(key), Json(std::string(value)));
    Q_UNUSED(written);
  };
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-session-start"), 360, 690));
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/login"), {}, {}});
  router.addRoute({QStringLiteral("/somewhere"), {}, {}});
  // A page is pushed first so that the stack has something to lose; the depth of 1 at the end then
  // shows that /login replaced it and was not put on top.
  router.push(QStringLiteral("/somewhere"));
  ASSERT_TRUE(ui.waitUntilSettled());
  write(UserSessionRepository::kAuthToken, "token-of-the-session");
  write(SettingsRepository::kCurrentIdKey, "42");
  write(DeviceUserRepository::kKey, "somchai");
  // This key stands for the data that must survive: the three above belong to the session and are
  // expected to be gone after the OK.
  write("offline_mode_datastore", "offline-7");

  // The task carries no value, so keepDone sets this flag when the whole operation, and not just
  // the dialog, has ended.
  bool done = false;
  auto task = keepDone(MessageUtil::showSessionExpireNeedLoginDialog(Dependencies::instance().require<IDialogs>()), &done);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("dialogOk")), nullptr);
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1) << "only its OK closes it";
  EXPECT_FALSE(done);
  ui.capture(QStringLiteral("dialog-session-expired-portrait"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
  // The route change may still be running when the task ends, so the route and the depth are read
  // only after the window has settled.
  ASSERT_TRUE(ui.waitUntilSettled());

  EXPECT_FALSE(store.read(QString::fromLatin1(UserSessionRepository::kAuthToken)).has_value());
  EXPECT_FALSE(store.read(QString::fromLatin1(SettingsRepository::kCurrentIdKey)).has_value());
  EXPECT_FALSE(store.read(QString::fromLatin1(DeviceUserRepository::kKey)).has_value());
  EXPECT_TRUE(store.read(QStringLiteral("offline_mode_datastore")).has_value());
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/login"));
  EXPECT_EQ(router.depth(), 1);
  // The dialog leaves this key in place, so the test removes it from the shared container itself.
  auto removed = store.remove(QStringLiteral("offline_mode_datastore"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The kit's own dialogs: how each way of closing is reported, and which ways each refuses.
struct KitReasonCase {
  const char* name;
  // The name under which IDialogs::ask finds the dialog; unlike the earlier cases, these go to
  // different dialogs and not to the common message one.
  const char* dialog;
  QVariantMap arguments;
  const char* waitFor;
  std::vector<Action> actions;  // the last one closes
  // Names the item to click, because the kit's dialogs label their buttons differently: the
  // deduction dialog's OK, for example, is "deductionSave". It stays empty for cases that close by
  // a tap outside or Escape.
  const char* closeObject;       // what Action::Ok / CloseIcon / Cancel click
  DismissReason reason;
};

void PrintTo(const KitReasonCase& c, std::ostream* os) { *os << c.name; }

// Half width keeps the window's corner outside the card. The cases that pass no landscape flag
// belong to dialogs whose own width already leaves the corner free.
const QVariantMap kHalf{{QStringLiteral("landscape"), true}};

// Where a case lists several actions, the earlier ones are ways the dialog must refuse. The
// deduction dialog, for example, has to survive a tap outside and Escape before its close icon
// ends it.
const KitReasonCase kKitReasonCases[] = {
    {"deduction_refuses_outside_and_escape", "CustomWeighing", kHalf, "deductionSave",
     {Action::TapOutside, Action::Escape, Action::CloseIcon}, "dialogClose", DismissReason::CloseIcon},
    {"deduction_save", "CustomWeighing", kHalf, "deductionSave", {Action::Ok}, "deductionSave", DismissReason::Ok},
    {"price_refuses_escape", "ChangeProductPrice", kHalf, "priceSave", {Action::Escape, Action::CloseIcon}, "dialogClose",
     DismissReason::CloseIcon},
    {"scale_alert_outside", "ScaleConnectionError", kHalf, "scaleAlertNote", {Action::TapOutside}, "", DismissReason::TapOutside},
    {"qc_outside", "QcReject", {}, "dialogOk", {Action::TapOutside}, "", DismissReason::TapOutside},
    {"qc_close_icon", "QcReject", {}, "dialogOk", {Action::CloseIcon}, "dialogClose", DismissReason::CloseIcon},
    {"filter_cancel", "CustomerFilter", {}, "filterClear", {Action::Cancel}, "dialogCancel", DismissReason::Cancel},
    {"tags_escape", "CustomerTag", {}, "tagSearch", {Action::Escape}, "", DismissReason::Back},
    {"confirm_cancel", "CustomConfirm", {{QStringLiteral("title"), QStringLiteral("t")}}, "confirmTitle", {Action::Cancel},
     "dialogCancel", DismissReason::Cancel},
    {"font_sheet_outside", "BillFontSize", {{QStringLiteral("current"), 1.0}}, "fontScale0", {Action::TapOutside}, "",
     DismissReason::TapOutside},
    {"font_sheet_escape", "BillFontSize", {{QStringLiteral("current"), 1.0}}, "fontScale0", {Action::Escape}, "",
     DismissReason::Back},
};

class KitDismissReasons : public ::testing::TestWithParam<KitReasonCase> {};

TEST_P(KitDismissReasons, EachWayOfClosingReportsItsReason) {
  const KitReasonCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-kit-reasons-start"), 1280, 720));
  std::optional<DialogOutcome> outcome;
  auto task = keep(Dependencies::instance().require<IDialogs>().ask(QString::fromLatin1(c.dialog), c.arguments), &outcome);
  ASSERT_NE(waitForDialog(ui, QString::fromLatin1(c.waitFor)), nullptr);
  for (size_t i = 0; i < c.actions.size(); ++i) {
    switch (c.actions[i]) {
      // The three button actions do the same thing here, since closeObject already names the right
      // item; they stay apart in the table to show what is meant.
      case Action::Ok:
      case Action::Cancel:
      case Action::CloseIcon:
        ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(c.closeObject))));
        break;
      case Action::TapOutside:
        QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(ui.waitForFrame());
        break;
      case Action::Escape:
        QTest::keyClick(&ui.view(), Qt::Key_Escape);
        ASSERT_TRUE(ui.waitForFrame());
        break;
    }
    // Checks the answer after every action except the last, so a dialog that closes too early is
    // reported with the index of the action that did it.
    if (i + 1 < c.actions.size()) {
      QTest::qWait(50);
      EXPECT_FALSE(outcome.has_value()) << "refused action " << i;
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  EXPECT_EQ(dismissReasonName(outcome->reason), dismissReasonName(c.reason));
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, KitDismissReasons, ::testing::ValuesIn(kKitReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CustomDeductionDialog, ChipsRunTogetherAndTheAmountKeepsDigitsAndOnePoint) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-deduction-start"), 360, 690));
  std::optional<std::optional<MessageUtil::CustomDeduction>> saved;
  // The landscape argument is left to its default here, unlike in the table above, as this test
  // looks at the input rules and not at the width.
  auto task = keep(MessageUtil::showCustomWeighingDialog(Dependencies::instance().require<IDialogs>(),
                                                         {QStringLiteral("ชื้น"), QStringLiteral("ดิน")}, QStringLiteral("กก.")),
                   &saved);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("deductionSave")), nullptr);
  // Both chips are tapped in order, and their texts are joined without a space or comma: "ชื้น"
  // and "ดิน" become "ชื้นดิน".
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deductionChip0"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deductionChip1"))));
  // The named item is the field around the input; the keys have to go to the inner item, which the
  // field exposes through its "input" property.
  QQuickItem* amount = ui.findObject(QStringLiteral("deductionAmount"))->property("input").value<QQuickItem*>();
  ASSERT_TRUE(ui.click(amount));
  // The second point is refused but the digit after it is kept, so the keys 12.5.3 leave 12.53.
  for (char c : std::string("12.5.3")) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(amount->property("text").toString(), QStringLiteral("12.53"));
  // The text 12.53 already has five characters with its point, which is the limit, so neither 9 is
  // accepted.
  for (char c : std::string("99")) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(amount->property("text").toString(), QStringLiteral("12.53")) << "a sixth character is refused";
  ui.capture(QStringLiteral("dialog-custom-weighing-filled-portrait"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deductionSave"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 15000));
  ASSERT_TRUE(saved->has_value());
  EXPECT_EQ((*saved)->description, QStringLiteral("ชื้นดิน"));
  // The amount is answered as the text that was typed, not as a number, so its digits come back
  // unchanged.
  EXPECT_EQ((*saved)->amount, QStringLiteral("12.53"));
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(BottomSheet, SlidesFromBelowAndAnswersTheChosenRow) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-sheet-start"), 360, 690));
  std::optional<std::optional<double>> chosen;
  // The current scale is slightly off 1.0 on purpose: the sheet has to match its rows with a
  // tolerance, as an exact comparison would mark none.
  auto task = keep(showBillPrintFontSizeSheet(Dependencies::instance().require<IDialogs>(), 1.0000001), &chosen);
  QQuickItem* row = waitForDialog(ui, QStringLiteral("fontScale3"));
  ASSERT_NE(row, nullptr);
  // The card's parent carries the sliding state: progress runs from 0 to 1, and panelY follows
  // from it, restingY and panelHeight.
  QObject* sheet = popupCardOf(row)->parent();
  const double resting = sheet->property("restingY").toDouble();
  const double height = sheet->property("panelHeight").toDouble();
  EXPECT_GT(height, 300);
  EXPECT_DOUBLE_EQ(sheet->property("panelY").toDouble(), resting);
  // The window is 690 high, so a sheet of height 400, for example, would have to rest at y = 290.
  EXPECT_DOUBLE_EQ(resting + height, 690.0) << "it rests on the bottom edge";
  // Halfway open, the sheet is drawn half its height below its place.
  sheet->setProperty("progress", 0.5);
  EXPECT_DOUBLE_EQ(sheet->property("panelY").toDouble(), resting + height / 2);
  // Puts the sheet back in place; otherwise the click below would aim at a row drawn too low.
  sheet->setProperty("progress", 1.0);
  EXPECT_TRUE(row->property("isCurrent").toBool()) << "1.0000001 marks the 100% row";
  EXPECT_FALSE(ui.findObject(QStringLiteral("fontScale4"))->property("isCurrent").toBool());
  // The first row stands for 0.7, which the answer gives as a number and not as the row's index.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("fontScale0"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 15000));
  ASSERT_TRUE(chosen->has_value());
  EXPECT_DOUBLE_EQ(**chosen, 0.7);
  EXPECT_TRUE(noDialogOpen(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(CustomerTagDialog, TheEleventhTagIsRefusedInTheWindow) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-tags-start"), 1280, 720));
  ASSERT_TRUE(ui.waitUntilSettled());
  std::vector<CustomerTag> tags;
  QSet<qint64> ten;
  // Makes eleven tags and preselects the first ten, so the dialog opens exactly at its limit and
  // one more tap is enough to pass it.
  for (int i = 1; i <= 11; ++i) {
    CustomerTag tag;
    tag.id = i;
    tag.name = QStringLiteral("Tag %1").arg(i);
    tags.push_back(tag);
    if (i <= 10) ten.insert(i);
  }
  std::optional<std::optional<QSet<qint64>>> chosen;
  auto task = keep(showCustomerTagDialog(Dependencies::instance().require<IDialogs>(), tags, ten), &chosen);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("tag11")), nullptr);
  // The refused tag must leave the selection as it was; only the message appears. That tag 11 was
  // not added is confirmed by the answer at the end.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("tag11"))));
  EXPECT_NE(ui.findText(QStringLiteral("ติดป้ายกำกับได้สูงสุด 10 ป้ายต่อรายชื่อ")), nullptr);
  ui.capture(QStringLiteral("dialog-customer-tag-limit-landscape"));
  // Tapping a selected tag removes it, which brings the count to nine and takes the message away.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("tag2"))));
  EXPECT_FALSE(ui.findObject(QStringLiteral("tagError"))->isVisible());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 15000));
  ASSERT_TRUE(chosen->has_value());
  // Nine ids are left, 1 and 3 to 10. QSet compares without regard to order, so the order of the
  // taps does not matter.
  QSet<qint64> expected = ten;
  expected.remove(2);
  EXPECT_EQ(**chosen, expected);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(ConfirmDialog, WatermarkChoiceIsWrittenBeforeConfirm) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-confirm-start"), 360, 690));
  std::optional<ConfirmOutcome> outcome;
  // The watermark option is present but holds null, so the dialog has a value to write the choice
  // into.
  auto task = keep(showCustomConfirmDialog(Dependencies::instance().require<IDialogs>(),
                                           {.cancelLabel = QStringLiteral("ยกเลิก"), .confirmLabel = QStringLiteral("บันทึก"),
                                            .watermarkChoice = true, .watermark = std::optional<bool>()}),
                   &outcome);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("watermarkOn")), nullptr);
  EXPECT_TRUE(ui.findObject(QStringLiteral("watermarkOff"))->property("checked").toBool()) << "null reads as no watermark";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("watermarkOn"))));
  EXPECT_TRUE(ui.findObject(QStringLiteral("watermarkOn"))->property("checked").toBool());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  EXPECT_TRUE(outcome->confirmed);
  // The choice comes back with the confirm in the same outcome, so a caller needs no second
  // question.
  EXPECT_EQ(outcome->watermark, std::optional<bool>(true));

  // Without a shared value the radios stay on "ไม่ใส่ลายน้ำ" whatever is tapped.
  std::optional<ConfirmOutcome> second;
  // Here the watermark option is left out although the choice is shown, so there is nothing for a
  // tap to change.
  auto again = keep(showCustomConfirmDialog(Dependencies::instance().require<IDialogs>(),
                                            {.cancelLabel = QStringLiteral("ยกเลิก"), .confirmLabel = QStringLiteral("บันทึก"),
                                             .watermarkChoice = true}),
                    &second);
  ASSERT_NE(waitForDialog(ui, QStringLiteral("watermarkOn")), nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("watermarkOn"))));
  EXPECT_TRUE(ui.findObject(QStringLiteral("watermarkOff"))->property("checked").toBool());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 15000));
  // A cancelled dialog still gives an outcome, with confirmed false. The watermark is empty
  // because the option was not passed in.
  EXPECT_FALSE(second->confirmed);
  EXPECT_FALSE(second->watermark.has_value());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::kit_dialogs_test
