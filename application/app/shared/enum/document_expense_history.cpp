/*
 * Maps the expense-history document kinds to server codes and display texts. The switch in
 * serverCode serves both directions, since documentTypeFromString searches by calling it for each
 * kind; a code changed there changes parsing as well.
 */
#include "app/shared/enum/document_expense_history.h"

#include "l10n/current_language.h"

namespace vantora::document_expense_history {

QString serverCode(DocumentType value) {
  switch (value) {
    case DocumentType::paymentVocher: return QStringLiteral("PAYMENT_VOCHER");
    case DocumentType::certificateInReceipt: return QStringLiteral("CERTIFICATE_IN_RECEIPT");
    case DocumentType::uploadReceipt: return QStringLiteral("UPLOAD_RECEIPT");
    case DocumentType::uploadTaxInvoice: return QStringLiteral("UPLOAD_TAX_INVOICE");
    case DocumentType::invoiceVat: return QStringLiteral("INVOICE_VAT");
    // The code does not follow the enumerator's name here, so neither can be derived from the
    // other.
    case DocumentType::receiptVatSale: return QStringLiteral("RECEIVE_VAT_RT");
    case DocumentType::receiptVatABB: return QStringLiteral("RECEIVE_VAT_ABB");
    case DocumentType::creditNoteTax: return QStringLiteral("CREDIT_NOTE_TAX");
    case DocumentType::debitNoteTax: return QStringLiteral("DEBIT_NOTE_TAX");
    // The empty code parses back to others, so the round trip holds for this kind too.
    case DocumentType::others: return {};
  }
  return {};
}

DocumentType documentTypeFromString(QStringView code) {
  // The loop would give the same result, but only after building the code of each kind before
  // others.
  if (code.isEmpty()) return DocumentType::others;
  for (DocumentType value : kDocumentTypes) {
    if (serverCode(value) == code) return value;
  }
  return DocumentType::others;
}

QString displayText(DocumentType value) {
  const AppLocalizations& l = currentLocalizations();
  // Without a default label, compilers that check enum switches can point out a kind added without
  // a text.
  switch (value) {
    case DocumentType::paymentVocher: return l.txtDocumentPaymentVoucher();
    case DocumentType::certificateInReceipt: return l.txtDocumentCertificateInReceipt();
    case DocumentType::uploadReceipt: return l.txtDocumentUploadReceipt();
    case DocumentType::uploadTaxInvoice: return l.txtDocumentUploadExpense();
    case DocumentType::invoiceVat: return l.txtDocumentInvoiceVat();
    case DocumentType::receiptVatSale: return l.txtDocumentReceiptVatSale();
    case DocumentType::receiptVatABB: return l.txtDocumentReceiptVatAbb();
    case DocumentType::creditNoteTax: return l.txtDocumentCreditNoteTax();
    case DocumentType::debitNoteTax: return l.txtDocumentDebitNoteTax();
    case DocumentType::others: return l.txtDocumentOthers();
  }
  return {};
}

}  // namespace vantora::document_expense_history
