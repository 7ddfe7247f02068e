/*
 * Ties each document type to its server code and its label on screen. serverCode holds the only
 * table of codes, and documentTypeFromString searches kDocumentTypes through it, so a type can be
 * read back only when it has both a case there and a place in that array. displayText asks the
 * current localizations at each call and keeps nothing.
 */
#include "app/shared/enum/document_type.h"

#include "l10n/current_language.h"

namespace vantora {

QString serverCode(DocumentType value) {
  switch (value) {
    case DocumentType::paymentVoucher: return QStringLiteral("PAYMENT_VOCHER");
    case DocumentType::certificateInReceipt: return QStringLiteral("CERTIFICATE_IN_RECEIPT");
    case DocumentType::uploadReceipt: return QStringLiteral("UPLOAD_RECEIPT");
    // The codes differ from the identifiers (receiptVat is RECEIVE_VAT), so enumName cannot stand
    // in for this table.
    case DocumentType::receiptVat: return QStringLiteral("RECEIVE_VAT");
    case DocumentType::uploadTaxInvoice: return QStringLiteral("UPLOAD_TAX_INVOICE");
    // An unknown code does not survive a round trip: "XYZ" parses to others, and others is written
    // back as an empty text.
    case DocumentType::others: return {};
    case DocumentType::invoiceVat: return QStringLiteral("INVOICE_VAT");
    case DocumentType::receiptVatSale: return QStringLiteral("RECEIVE_VAT_RT");
    case DocumentType::receiptVatABB: return QStringLiteral("RECEIVE_VAT_ABB");
    case DocumentType::creditNoteTax: return QStringLiteral("CREDIT_NOTE_TAX");
    case DocumentType::debitNoteTax: return QStringLiteral("DEBIT_NOTE_TAX");
  }
  return {};
}

DocumentType documentTypeFromString(QStringView code) {
  if (code.isEmpty()) return DocumentType::others;
  for (DocumentType value : kDocumentTypes) {
    if (serverCode(value) == code) return value;
  }
  return DocumentType::others;
}

QString displayText(DocumentType value) {
  const AppLocalizations& l = currentLocalizations();
  switch (value) {
    case DocumentType::paymentVoucher: return l.txtDocumentPaymentVoucher();
    case DocumentType::certificateInReceipt: return l.txtDocumentCertificateInReceipt();
    // Both uploads share one label, so the text cannot tell them apart.
    case DocumentType::uploadReceipt:
    case DocumentType::uploadTaxInvoice: return l.txtDocumentUploadReceipt();
    case DocumentType::receiptVat: return l.txtDocumentReceiptVat();
    case DocumentType::others: return l.txtDocumentOthers();
    case DocumentType::invoiceVat: return l.txtDocumentInvoiceVat();
    case DocumentType::receiptVatSale: return l.txtDocumentReceiptVatSale();
    case DocumentType::receiptVatABB: return l.txtDocumentReceiptVatAbb();
    case DocumentType::creditNoteTax: return l.txtDocumentCreditNoteTax();
    case DocumentType::debitNoteTax: return l.txtDocumentDebitNoteTax();
  }
  return {};
}

}  // namespace vantora
