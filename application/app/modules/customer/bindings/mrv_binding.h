#pragma once
// The member sign-up screens opened over the customer form: "/mrv-registration", "/mrv-verify-otp" and
// "/mrv-verify-success" and "/mrv-temp-member-card". They work on the form's live controller when one is open.
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory mrvRegistrationController();
ControllerFactory mrvVerifyOtpController();
ControllerFactory mrvVerifySuccessController();
ControllerFactory tempMemberCardController();

}  // namespace vantora
