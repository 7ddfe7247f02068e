#pragma once
// The document kinds of the expense-history pages: a separate enumeration of the same name as the shared
// DocumentType, without "RECEIVE_VAT" and with its own text for the expense upload.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora::document_expense_history {
Q_NAMESPACE
QML_NAMED_ELEMENT(ExpenseDocumentType)

enum class DocumentType {
  paymentVocher,
  certificateInReceipt,
  uploadReceipt,
  uploadTaxInvoice,
  invoiceVat,
  receiptVatSale,
  receiptVatABB,
  creditNoteTax,
  debitNoteTax,
  others,
};
Q_ENUM_NS(DocumentType)

inline constexpr std::array<DocumentType, 10> kDocumentTypes = {
    DocumentType::paymentVocher, DocumentType::certificateInReceipt, DocumentType::uploadReceipt,
    DocumentType::uploadTaxInvoice, DocumentType::invoiceVat, DocumentType::receiptVatSale,
    DocumentType::receiptVatABB, DocumentType::creditNoteTax, DocumentType::debitNoteTax, DocumentType::others};

QString serverCode(DocumentType value);  // empty for others
// Exact; any other code (the empty one and "RECEIVE_VAT" included) gives others.
DocumentType documentTypeFromString(QStringView code);
QString displayText(DocumentType value);  // Thai in every language

}  // namespace vantora::document_expense_history
