/*
 * Checks the manager PIN gate and the message dialogs built by MessageUtil. For the gate,
 * FakeDialogs supplies what was typed and ScriptedPinUsers supplies the server's reply; the test
 * then compares the grant, the PINs sent, the dialogs opened and the captured log. The other tests
 * check texts, frame options and how the reason for closing becomes a result. The log handler, the
 * landscape source and the default key-value container belong to the whole process, so a test that
 * changes one has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include "app/core/json.h"
#include <nlohmann/json.hpp>
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/message_util.h"
#include "support/fake_dialogs.h"
#include "support/pin_answers.h"

namespace vantora::test {
namespace {

// Answers checkManagerPin as scripted and remembers what it was asked.
class ScriptedPinUsers final : public IManagerPinCheck {
 public:
  enum class Reply { Accept, Refuse, RefuseSilently, NoAnswer };
  // Accept is the default, so a refusal in a test that leaves this alone must come from the gate
  // itself and not from the scripted server.
  Reply reply = Reply::Accept;
  // The PINs in the order they were checked; an empty list proves that nothing was sent.
  QStringList asked;

  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override {
    asked << pin;
    switch (reply) {
      case Reply::Accept: return ready(pinAnswer(200, QStringLiteral("OK")));
      case Reply::Refuse: return ready(pinAnswer(400, QStringLiteral("รหัสไม่ถูกต้อง")));
      case Reply::RefuseSilently: return ready(pinAnswer(403));
      // Leaves the switch for the reply without a status code at the end of the function.
      case Reply::NoAnswer: break;
    }
    return ready(pinAnswer(std::nullopt));
  }

 private:
  // checkManagerPin is no coroutine itself; this one wraps the finished value in a task. The
  // parameter is taken by value, so it lives in the coroutine frame.
  static QCoro::Task<Result<ApiResponse>> ready(Result<ApiResponse> response) { co_return response; }
};

// A Qt message handler is a plain function pointer and cannot capture anything, so the list it
// writes to is reached through this global. While it is null, messages are dropped.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (capturedLog) capturedLog->append(message);
}

template <typename T>
QCoro::Task<> storeResult(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// Everything here answers at once: the task has ended when this returns.
template <typename T>
std::optional<T> runNow(QCoro::Task<T> task) {
  // Still empty on return if the task did not end, which the callers see as a failed has_value()
  // or a mismatch with optional<bool>(false).
  std::optional<T> result;
  auto runner = storeResult(std::move(task), &result);
  QCoreApplication::processEvents();
  return result;
}

struct PinCase {
  const char* name;
  std::optional<QString> typed;  // none: the dialog was closed
  ScriptedPinUsers::Reply reply;
  bool granted;
  std::optional<QString> errorShown;  // the message of the error dialog that follows, if any
};

void PrintTo(const PinCase& c, std::ostream* os) { *os << c.name; }

// A refusal shows the server's message if it sent one, else a built-in text; no answer has a text
// of its own about the connection. In "closed" the server would accept, so the missing grant can
// come only from closing the dialog.
const PinCase kPinCases[] = {
    {"accepted", QStringLiteral("123456"), ScriptedPinUsers::Reply::Accept, true, std::nullopt},
    {"refused_with_message", QStringLiteral("123456"), ScriptedPinUsers::Reply::Refuse, false,
     QStringLiteral("รหัสไม่ถูกต้อง")},
    {"refused_without_message", QStringLiteral("123456"), ScriptedPinUsers::Reply::RefuseSilently, false,
     QStringLiteral("รหัสผ่านผู้จัดการไม่ถูกต้อง")},
    {"no_answer", QStringLiteral("123456"), ScriptedPinUsers::Reply::NoAnswer, false,
     QStringLiteral("ไม่ได้รับการตอบกลับจากเซิร์ฟเวอร์ กรุณาตรวจสอบการเชื่อมต่อ")},
    {"closed", std::nullopt, ScriptedPinUsers::Reply::Accept, false, std::nullopt},
};

class ManagerPinGate : public ::testing::TestWithParam<PinCase> {};

TEST_P(ManagerPinGate, TheServerDecidesAndEveryFailureIsShown) {
  const PinCase& c = GetParam();
  FakeDialogs dialogs;
  ScriptedPinUsers users;
  users.reply = c.reply;
  dialogs.answer(QStringLiteral("ManagerPin"), c.typed ? QVariant(*c.typed) : QVariant(),
                 c.typed ? DismissReason::Ok : DismissReason::CloseIcon);
  // Answers the error dialog that follows a failed check; the accepted and closed cases leave it
  // unused.
  dialogs.answer(QStringLiteral("Message"), QVariant(true));

  QStringList log;
  capturedLog = &log;
  const QtMessageHandler previous = qInstallMessageHandler(captureLog);
  const std::optional<bool> granted = runNow(askManagerPin(dialogs, users, true));
  // The handler and the pointer are put back before the first ASSERT. A failing ASSERT returns at
  // once, and capturedLog would then point at a list that no longer exists.
  qInstallMessageHandler(previous);
  capturedLog = nullptr;

  ASSERT_TRUE(granted.has_value());
  EXPECT_EQ(*granted, c.granted);
  ASSERT_GE(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("ManagerPin"));
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("landscape")), QVariant(true));
  EXPECT_EQ(users.asked, c.typed ? QStringList{*c.typed} : QStringList{}) << "closed: nothing is sent";
  if (c.errorShown) {
    ASSERT_EQ(dialogs.opened().size(), 2u);
    EXPECT_EQ(dialogs.opened()[1].name, QStringLiteral("Message"));
    EXPECT_EQ(dialogs.opened()[1].arguments.value(QStringLiteral("message")).toString(), *c.errorShown);
  } else {
    EXPECT_EQ(dialogs.opened().size(), 1u);
  }
  // Holds for each outcome, refusals and the missing answer included: the typed PIN must not turn
  // up in a log line.
  for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("123456"))) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Replies, ManagerPinGate, ::testing::ValuesIn(kPinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManagerPinGate, AShortAnswerIsNoPin) {
  FakeDialogs dialogs;
  ScriptedPinUsers users;
  // Five digits, one fewer than the PINs accepted above. The gate drops it before asking the
  // server.
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("12345"));
  EXPECT_EQ(runNow(askManagerPin(dialogs, users)), std::optional<bool>(false));
  EXPECT_TRUE(users.asked.isEmpty());
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("landscape")), QVariant(false))
      << "without the argument the PIN dialog is full width";
}

TEST(MessageUtilTexts, ServerErrorAndDuplicateVehicleBuildTheirMessages) {
  MessageUtil::setLandscapeSource([] { return false; });
  FakeDialogs dialogs;
  // Both dialogs are named Message, so the answers must be queued in the order of the calls: the
  // first goes to the server error, the Cancel to the vehicle question.
  dialogs.answer(QStringLiteral("Message"), QVariant(true));
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  // The task begins at once, so this dialog is opened before the one below and is found at index
  // 0.
  auto shown = MessageUtil::showServerErrorDialog(dialogs, 502);
  const std::optional<bool> goOn =
      runNow(MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(dialogs, QStringLiteral("กข1234")));
  // Removes the source set above, before an ASSERT can leave the test and let it leak into later
  // ones.
  MessageUtil::setLandscapeSource({});

  ASSERT_EQ(dialogs.opened().size(), 2u);
  const QVariantMap& server = dialogs.opened()[0].arguments;
  EXPECT_EQ(server.value(QStringLiteral("message")).toString(),
            QStringLiteral("เกิดข้อผิดพลาดจากเซิร์ฟเวอร์ (รหัส 502)\nโปรดลองอีกครั้งภายหลัง"));
  EXPECT_EQ(server.value(QStringLiteral("dismissOnOutside")), QVariant(false));
  EXPECT_EQ(server.value(QStringLiteral("dismissOnBack")), QVariant(false));
  EXPECT_EQ(server.value(QStringLiteral("landscape")), QVariant(false));
  EXPECT_EQ(dialogs.opened()[1].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("ทะเบียนรถกข1234\nมีรายการชั่งค้างอยู่\nคุณต้องการทำรายการต่อหรือไม่"));
  EXPECT_EQ(goOn, std::optional<bool>(false)) << "cancel does not continue";
}

struct ErrorMessageCase {
  const char* name;
  bool showOkButton;
  bool dismissOnTouchOutside;
  DismissReason closedBy;
};

void PrintTo(const ErrorMessageCase& c, std::ostream* os) { *os << c.name; }

// In "only_escape" there is neither a button nor closing by a tap outside, and the back key still
// ends the dialog.
const ErrorMessageCase kErrorMessageCases[] = {
    {"defaults", true, true, DismissReason::Ok},
    {"no_button_outside_closes", false, true, DismissReason::TapOutside},
    {"only_escape", false, false, DismissReason::Back},
};

class ErrorMessageOptions : public ::testing::TestWithParam<ErrorMessageCase> {};

TEST_P(ErrorMessageOptions, OptionsBecomeTheFrameAndTheReasonComesBack) {
  const ErrorMessageCase& c = GetParam();
  FakeDialogs dialogs;
  // A value comes along only with OK; for the other reasons the helper has to work from the reason
  // alone.
  dialogs.answer(QStringLiteral("Message"), c.closedBy == DismissReason::Ok ? QVariant(true) : QVariant(), c.closedBy);
  const auto reason = runNow(MessageUtil::showErrorMessage(
      dialogs, QStringLiteral("x"),
      {.showOkButton = c.showOkButton, .dismissOnTouchOutside = c.dismissOnTouchOutside}));
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, c.closedBy);
  const QVariantMap& arguments = dialogs.opened().at(0).arguments;
  // An empty OK text means no OK button; the frame's default OK would otherwise show.
  EXPECT_EQ(arguments.contains(QStringLiteral("okText")) && !arguments.value(QStringLiteral("okText")).toString().isEmpty(),
            c.showOkButton);
  EXPECT_EQ(arguments.value(QStringLiteral("dismissOnOutside")).toBool(), c.dismissOnTouchOutside);
  EXPECT_EQ(arguments.value(QStringLiteral("titleColor")).toString(), QStringLiteral("#ff6c6c"));
}

INSTANTIATE_TEST_SUITE_P(Options, ErrorMessageOptions, ::testing::ValuesIn(kErrorMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageUtilLandscape, TheStoredFlagCountsUntilTheHomeScreenSuppliesOne) {
  KeyValueContainer& store = KeyValueContainer::defaultContainer();
  const QString key = QString::fromLatin1(SettingsRepository::kLandscapeImageEnabled);
  // The default container is shared, so a flag left by another test would hide the default that is
  // checked next.
  auto removed = store.remove(key);
  EXPECT_TRUE(MessageUtil::isLandscapeImageEnabled()) << "nothing stored: half width";
  auto written = store.write(key, Json(false));
  EXPECT_FALSE(MessageUtil::isLandscapeImageEnabled());
  // The stored flag is still false here, so the true can come only from the source, which
  // therefore goes first.
  MessageUtil::setLandscapeSource([] { return true; });
  EXPECT_TRUE(MessageUtil::isLandscapeImageEnabled());
  MessageUtil::setLandscapeSource({});
  auto cleaned = store.remove(key);
}

TEST(MessageUtilQuestion, OnlyOkConfirms) {
  for (DismissReason reason : {DismissReason::Ok, DismissReason::Cancel, DismissReason::TapOutside, DismissReason::Back}) {
    // A new FakeDialogs for each reason, so that opened().at(0) is the dialog of this round.
    FakeDialogs dialogs;
    dialogs.answer(QStringLiteral("Message"), reason == DismissReason::Ok ? QVariant(true) : QVariant(), reason);
    EXPECT_EQ(runNow(MessageUtil::question(dialogs, QStringLiteral("?"))), std::optional<bool>(reason == DismissReason::Ok))
        << dismissReasonName(reason).toStdString();
    EXPECT_EQ(dialogs.opened().at(0).arguments.value(QStringLiteral("kind")).toString(), QStringLiteral("question"));
  }
}

}  // namespace
}  // namespace vantora::test
