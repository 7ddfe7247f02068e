// The member sign-up reached from the customer form on the real route, with the app's own registrations
// and the simulator's demo shop, in both layouts: "เพิ่มจาก Moravel", the phone sign-up, the code the
// simulator sent, the six digits, the automatic save, the success screen and back on the form in edit mode
// with the stored record; the same member again; and the mode without a phone number.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer/controllers/mrv_registration_controller.h"
#include "app/modules/customer/controllers/mrv_verify_otp_controller.h"
#include "simulator/core/demo_shop.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::member_signup_screens_test {
namespace {

// Takes an unsaved customer form through a member sign-up and checks that it comes back editing
// the stored record. The form, the sign-up and the code check each have a controller in
// Dependencies, and the sign-up works on the form's live one. The simulator's tables supply the
// code that a phone would receive and show how many customer records hold the member. openForm has
// to run first, as the sign-up starts from a button on the form; signUpByPhone then ends on the
// code page, where typeCode takes over.
QString u8(const char* text) { return QString::fromUtf8(text); }

class MemberSignUpScreens : public SignedInScreens {
 protected:
  // Goes the whole way from home by clicks, so the list stays below the form and a later back from
  // the form lands on it. The wait for the third row makes sure the list is filled before the add
  // button is clicked.
  void openForm(UiHarness& ui) {
    ASSERT_NE(shop.showHome(ui), nullptr);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/setting"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/setting")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/customer"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/customer-add"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
    ASSERT_NE(ui.waitShown(QStringLiteral("customerRow_2")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerAddButton"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  static CustomerAddItemController* form() { return Dependencies::instance().find<CustomerAddItemController>(); }
  static MRVRegistrationController* signUp() { return Dependencies::instance().find<MRVRegistrationController>(); }
  static MRVVerifyOtpController* otp() { return Dependencies::instance().find<MRVVerifyOtpController>(); }
  // The code is stored as a number, so leading zeros are put back: 4217 becomes "004217", the six
  // digits the page expects. Without a stored code the result is empty, which callers use to poll
  // until the simulator has made one.
  QString codeFor(const char* tel) {
    const std::optional<qint64> code =
        sim.storage().queryInteger("SELECT code FROM sim_otp_codes WHERE phone = ?", {QString::fromLatin1(tel)});
    return code ? QStringLiteral("%1").arg(*code, 6, 10, QLatin1Char('0')) : QString();
  }
  // Starts on the customer form and ends on the code page with a code in storage. The number and
  // the consent are set on the controller before the request button is clicked. A null picture
  // skips the screenshot, for a second run that would show the same page.
  void signUpByPhone(UiHarness& ui, const char* tel, const char* picture) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerFromMemberButton"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-registration")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_NE(signUp(), nullptr);
    // Compares addresses, not contents: a copy of the form would pass a comparison of values, yet
    // the result of the sign-up would never reach the form the user returns to.
    EXPECT_EQ(signUp()->form(), form()) << "the sign-up works on the form's live controller";
    signUp()->setTel(QString::fromLatin1(tel));
    signUp()->toggleCheckbox(true);
    ASSERT_TRUE(ui.waitUntilSettled());
    if (picture) ui.capture(png(picture));
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvRequestOtpButton"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-verify-otp")));
    // The page can open before the simulator has stored the code, so the code is waited for by
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !codeFor(tel).isEmpty(); }, 15000));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_NE(otp(), nullptr);
  }
  // Gives the input the focus and sends the digits as key events. No button is clicked afterwards:
  // the last digit completes the code and starts the check, so callers wait directly for its
  // result.
  void typeCode(UiHarness& ui, const QString& code) {
    QQuickItem* input = ui.waitShown(QStringLiteral("otpInput"));
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    for (const QChar c : code) QTest::keyClick(&ui.view(), c.toLatin1());
  }
};

TEST_P(MemberSignUpScreens, APhoneSignUpLinksTheMemberAndTheFormEditsTheStoredRecord) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("mrv-registration-start"), GetParam().width, GetParam().height));
  ASSERT_NO_FATAL_FAILURE(openForm(ui));
  ASSERT_NE(form(), nullptr);
  // The name is entered before the sign-up because the customer is saved during it, without
  // another visit to the form.
  form()->setCustomerName(u8("ลูกค้าสมาชิกใหม่"));
  ASSERT_NO_FATAL_FAILURE(signUpByPhone(ui, "0834445555", "mrv-registration-phone"));
  EXPECT_NE(ui.findText(QStringLiteral("0834445555")), nullptr);
  EXPECT_EQ(otp()->formattedTime().left(3), QStringLiteral("05:")) << "the countdown runs from five minutes";
  ui.capture(png("mrv-verify-otp-countdown"));

  // A wrong code first: the message, and "ต่อไป" grey again.
  const QString code = codeFor("0834445555");
  // Picks a code that is sure to be wrong: 999999, or 888888 in the one case where 999999 is the
  // real code.
  ASSERT_NO_FATAL_FAILURE(typeCode(ui, code == QStringLiteral("999999") ? QStringLiteral("888888") : QStringLiteral("999999")));
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(MRVVerifyOtpController::kWrongCode) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(MRVVerifyOtpController::kWrongCode) == nullptr; }));
  // Closing the message is not enough to go on; the controller must also have dropped the
  // completed state and finished its request, or the new digits could meet a check that is still
  // running.
  ASSERT_TRUE(ui.waitUntil([] { return otp() && !otp()->isOtpCompleted() && !otp()->isLoading(); }));
  // Empties the code so that the right digits start from the first place and do not follow what
  // was typed before.
  otp()->setOtp(QString());
  ASSERT_NO_FATAL_FAILURE(typeCode(ui, code));
  ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-verify-success")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ผูกบัญชีสำเร็จ")), nullptr);
  ui.capture(png("mrv-verify-success"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("successNextButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(form()->isEditMode());
  // The member's id is read from storage by phone number. A missing member gives 0, which the next
  // check stops on, so the queries below never run with a made-up id.
  const qint64 member =
      sim.storage().queryInteger("SELECT app_user_id FROM app_members WHERE tel = '0834445555'").value_or(0);
  ASSERT_GT(member, 0);
  EXPECT_EQ(sim.storage().queryInteger("SELECT COUNT(*) FROM customer_records WHERE app_user_id = ?", {member}).value_or(0), 1);
  // The form has to carry the id of that very record; edit mode alone would not tell which
  // customer a later save changes.
  EXPECT_EQ(form()->id(), sim.storage().queryInteger("SELECT id FROM customer_records WHERE app_user_id = ?", {member}));
  EXPECT_NE(ui.lastShown(QStringLiteral("customerDeleteButton")), nullptr) << "the edit-mode buttons";
  EXPECT_NE(ui.lastShown(QStringLiteral("customerMemberCard")), nullptr) << "the linked member";
  ui.capture(png("customer-add-item-member"));

  // The same member again from a new form: the message, and the form shows the record that holds it.
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerAddButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // A different name from the first customer's, so the check at the end can tell the loaded record
  // from what was typed here.
  form()->setCustomerName(u8("ซ้ำ"));
  // The code of the first sign-up is still stored under the same number. Left there, it would end
  // the wait in signUpByPhone at once, and an outdated code could be typed.
  sim.storage().execute("DELETE FROM sim_otp_codes");
  ASSERT_NO_FATAL_FAILURE(signUpByPhone(ui, "0834445555", nullptr));
  ASSERT_NO_FATAL_FAILURE(typeCode(ui, codeFor("0834445555")));
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(CustomerAddItemController::kAlreadyLinked) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(form()->isEditMode());
  // The form has dropped the typed name for the stored one, so it was filled from the existing
  // record and not merely switched to edit mode.
  EXPECT_EQ(form()->customerName(), u8("ลูกค้าสมาชิกใหม่")) << "the existing record";
  // The count is still 1: the repeated sign-up has linked no second customer to the member.
  EXPECT_EQ(sim.storage().queryInteger("SELECT COUNT(*) FROM customer_records WHERE app_user_id = ?", {member}).value_or(0), 1);
}

TEST_P(MemberSignUpScreens, ASignUpWithoutPhoneStoresTheCustomerAndShowsItsTemporaryCard) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("mrv-registration-no-phone-start"), GetParam().width, GetParam().height));
  ASSERT_NO_FATAL_FAILURE(openForm(ui));
  form()->setCustomerName(u8("ไม่มีเบอร์"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerFromMemberButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-registration")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The sign-up page starts with the name from the form, so it need not be typed again for a
  // customer without a phone.
  EXPECT_EQ(signUp()->name(), u8("ไม่มีเบอร์")) << "the form's name is taken over";
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvWithoutPhoneButton"))));
  ASSERT_TRUE(ui.waitUntil([] { return signUp()->isWithoutPhoneNumber(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvConsent"))));
  // The confirm button depends on the consent, so its enabled state shows that the click on the
  // tick box has reached the controller.
  ASSERT_TRUE(ui.waitUntil([] { return signUp()->isSaveWithoutPhoneNumberButtonEnabled(); }));
  // Back returns to the phone mode with the consent unticked.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  // The first back leaves the mode and not the page, which is why the route is checked as well.
  // The consent has to be cleared along with it, so a tick given in one mode does not count in the
  // other.
  ASSERT_TRUE(ui.waitUntil([] { return !signUp()->isWithoutPhoneNumber() && !signUp()->isChecked(); }));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/mrv-registration"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvWithoutPhoneButton"))));
  ASSERT_TRUE(ui.waitUntil([] { return signUp()->isWithoutPhoneNumber(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Ticked a second time because going back has cleared it; without it the confirm button would
  // stay disabled.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvConsent"))));
  ASSERT_TRUE(ui.waitUntil([] { return signUp()->isSaveWithoutPhoneNumberButtonEnabled(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("mrvTelField")), nullptr) << "no phone field in this mode";
  ui.capture(png("mrv-registration-no-phone"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mrvConfirmButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-temp-member-card")));
  ASSERT_NE(ui.waitShown(QStringLiteral("tempMemberCard")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The highest user id is taken for the card just made. No card at all gives 0 and stops the test
  // at the next check.
  const qint64 member = sim.storage().queryInteger("SELECT MAX(user_id) FROM sim_temp_member_cards").value_or(0);
  ASSERT_GT(member, 0);
  EXPECT_EQ(sim.storage().queryInteger("SELECT COUNT(*) FROM customer_records WHERE app_user_id = ?", {member}).value_or(0), 1);
  ui.capture(png("mrv-temp-member-card"));
  // The print button offers the saved printers, the default one chosen.
  Json front = Json::object({{"name", "หน้าร้าน"}, {"connectionType", "Ethernet"}, {"address", "127.0.0.1"}, {"paperSize", "58mm"}});
  // The default printer is deliberately the second of the two, so a dialog that simply marked the
  // first entry would look different from one that reads the setting.
  Json back = Json::object({{"name", "หลังร้าน"}, {"connectionType", "Ethernet"}, {"address", "127.0.0.1"},
                            {"paperSize", "80mm"}, {"setDefault", true}});
  // The write is run to its end before the print button is clicked, so the dialog finds both
  // printers when it opens.
  ASSERT_TRUE(QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(PrinterToolsRepository::kPrinterTools),
                                                                         Json::array({front, back}))));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("tempMemberCardPrint"))));
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(u8("เลือกเครื่องพิมพ์")) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("หลังร้าน")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Main")), nullptr) << "the default's badge";
  ui.capture(png("dialog-member-card-print"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(u8("เลือกเครื่องพิมพ์")) == nullptr; }));
  // The saved printers are removed again, so the key does not stay in the default container after
  // this test.
  ASSERT_TRUE(QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools))));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The form edits the stored record, so back closes the card and the sign-up only.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  // One back goes past the sign-up page to the form: the customer is already stored, and returning
  // to the sign-up would offer to do it again.
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(form()->isEditMode());
  EXPECT_NE(ui.lastShown(QStringLiteral("customerTempCardBanner")), nullptr) << "the unclaimed card's banner";
  ui.capture(png("customer-add-item-temp-card"));
  // The banner opens the card again, from the form: back closes only the card.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerTempCardBanner"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/mrv-temp-member-card")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("tempMemberCardNext")), nullptr) << "no \"ต่อไป\" from the form";
  // Escape works as back on this page. The card was opened from the form this time, so the form is
  // directly below it.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MemberSignUpScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::member_signup_screens_test
