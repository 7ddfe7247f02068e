#pragma once
// What the member-QR scan screen does once a member was found. Nothing relies on the index order.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

namespace vantora {

namespace scan_customer_qrcode_success_action {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScanCustomerQrcodeSuccessAction)
enum class ScanCustomerQrcodeSuccessAction {
  closePages,               // close the scanning pages
  showAlreadyLinkedDialog,  // the member account is linked to a customer already: show that error
};
Q_ENUM_NS(ScanCustomerQrcodeSuccessAction)
}  // namespace scan_customer_qrcode_success_action
using scan_customer_qrcode_success_action::ScanCustomerQrcodeSuccessAction;

// closePages when the opener gave no action.
constexpr ScanCustomerQrcodeSuccessAction successActionOrDefault(std::optional<ScanCustomerQrcodeSuccessAction> given) {
  return given.value_or(ScanCustomerQrcodeSuccessAction::closePages);
}

}  // namespace vantora
