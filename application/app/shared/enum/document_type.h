#pragma once
// The kind of a VAT or expense document. The server names them by codes of their own.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace document_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(DocumentType)
enum class DocumentType {
  paymentVoucher,
  certificateInReceipt,
  uploadReceipt,
  receiptVat,
  uploadTaxInvoice,
  others,
  invoiceVat,
  receiptVatSale,
  receiptVatABB,
  creditNoteTax,
  debitNoteTax,
};
Q_ENUM_NS(DocumentType)
}  // namespace document_type
using document_type::DocumentType;

inline constexpr std::array<DocumentType, 11> kDocumentTypes = {
    DocumentType::paymentVoucher, DocumentType::certificateInReceipt, DocumentType::uploadReceipt,
    DocumentType::receiptVat,     DocumentType::uploadTaxInvoice,     DocumentType::others,
    DocumentType::invoiceVat,     DocumentType::receiptVatSale,       DocumentType::receiptVatABB,
    DocumentType::creditNoteTax,  DocumentType::debitNoteTax};

// The server code ("PAYMENT_VOCHER", ...); empty for others.
QString serverCode(DocumentType value);
// Exact; any other code (the empty one included) gives others.
DocumentType documentTypeFromString(QStringView code);
QString displayText(DocumentType value);  // Thai in every language

}  // namespace vantora
