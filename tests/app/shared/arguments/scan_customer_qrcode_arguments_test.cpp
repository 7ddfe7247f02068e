/*
 * Checks that the scan's success actions turn into their exact names and back, that unknown text
 * gives no action, and that a missing choice falls back to closing the pages.
 */
#include <gtest/gtest.h>

#include "app/shared/arguments/scan_customer_qrcode_arguments.h"

namespace vantora::test {
namespace {

using Action = ScanCustomerQrcodeSuccessAction;

TEST(ScanCustomerQrcodeSuccessAction, NamesParseAndTheDefaultClosesThePages) {
  EXPECT_EQ(enumName(Action::closePages), QStringLiteral("closePages"));
  EXPECT_EQ(enumName(Action::showAlreadyLinkedDialog), QStringLiteral("showAlreadyLinkedDialog"));
  EXPECT_EQ(parseEnum<Action>(u"showAlreadyLinkedDialog"), Action::showAlreadyLinkedDialog);
  // Parsing minds the letter case: a capital C matches no name.
  EXPECT_EQ(parseEnum<Action>(u"ClosePages"), std::nullopt);
  EXPECT_EQ(parseEnum<Action>(u""), std::nullopt);
  EXPECT_EQ(successActionOrDefault(std::nullopt), Action::closePages);
  EXPECT_EQ(successActionOrDefault(Action::showAlreadyLinkedDialog), Action::showAlreadyLinkedDialog);
}

}  // namespace
}  // namespace vantora::test
