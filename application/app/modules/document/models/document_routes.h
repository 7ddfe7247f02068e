#pragma once
// The routes of the stored documents' pages, kept beside the module until they join the shared table
// (an edit of the shared table rebuilds most of the tree).
#include <QString>

namespace vantora::routes {

inline const QString kDocumentExpenseHistoryDetail = QStringLiteral("/document_expense_history_detail");
inline const QString kDocumentExpensePreview = QStringLiteral("/document_expense_preview");
inline const QString kDocumentExpenseEdit = QStringLiteral("/document_expense_edit");
inline const QString kDocumentVatHistoryDetail = QStringLiteral("/document_vat_history_detail");

}  // namespace vantora::routes
