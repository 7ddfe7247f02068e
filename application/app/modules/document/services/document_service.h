#pragma once
// The accounting-document calls of the platform API. Failures come back as values (each call says
// which); only a receipt scan of a file that cannot be read raises. Every request carries the session
// token and, where the call names one, the branch as its own headers: nothing is left in the client's
// shared defaults for later calls.
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/modules/document/models/document_results.h"
#include "app/modules/document/models/expense_models.h"
#include "app/modules/document/models/vat_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;

class IDocumentService {
 public:
  static constexpr int kVatListPageSize = 60;

  virtual ~IDocumentService() = default;
  // documentId "-" when no usable answer came; a refusal's body is read (its "message").
  virtual QCoro::Task<DocumentNumberResultModel> getDocumentNumber(qint64 branchId, QString type) = 0;
  virtual QCoro::Task<DocumentNumberResultModel> getDocumentVatNumber(qint64 branchId, QString type) = 0;
  virtual QCoro::Task<DocumentNumberResultModel> getDocumentVatAdjNumber(qint64 branchId, QString type) = 0;
  // Empty on any failure; an error answer with an object body gives that one category.
  virtual QCoro::Task<QList<DocumentCostResultModel>> getDocumentCost() = 0;
  // The answer (status, body, "message"); all absent when none came.
  virtual QCoro::Task<ApiResponse> createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<ApiResponse> editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) = 0;
  // None unless the answer's body is an object.
  virtual QCoro::Task<std::optional<UploadImageResponse>> uploadDocumentImage(QString filePath) = 0;
  virtual QCoro::Task<ApiResponse> createDocumentVat(DocumentVatRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<ApiResponse> createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<ApiResponse> createReceipt(DocumentReceiveModel model, qint64 branchId) = 0;
  // An empty model on any failure.
  virtual QCoro::Task<DocumentVatListResultModel> getDocumentVatList(QString keyword, qint64 branchId,
                                                                     QString dateFrom, QString dateTo) = 0;
  // Empty on any failure; one unreadable document empties the day.
  virtual QCoro::Task<QList<ExpenseHistoryData>> getDocumentExpenseHistory(qint64 branchId, QString date) = 0;
  virtual QCoro::Task<QList<DocumentVatHistoryResultModel>> getDocumentVatHistory(qint64 branchId, QString date) = 0;
  // Success for 200 and 204; otherwise status and data absent and the failure's text as message.
  virtual QCoro::Task<ApiResponse> deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) = 0;
  virtual QCoro::Task<ApiResponse> deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) = 0;
  virtual QCoro::Task<ApiResponse> deleteVatHistory(qint64 branchId, QString vatDocumentId) = 0;
  // None unless exactly 200 with an object body. Raises std::runtime_error when the file cannot be read.
  virtual QCoro::Task<std::optional<ScanReceiptResult>> scanReceipt(QString filePath) = 0;
};

class DocumentService : public IDocumentService {
 public:
  DocumentService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<DocumentNumberResultModel> getDocumentNumber(qint64 branchId, QString type) override;
  QCoro::Task<DocumentNumberResultModel> getDocumentVatNumber(qint64 branchId, QString type) override;
  QCoro::Task<DocumentNumberResultModel> getDocumentVatAdjNumber(qint64 branchId, QString type) override;
  QCoro::Task<QList<DocumentCostResultModel>> getDocumentCost() override;
  QCoro::Task<ApiResponse> createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) override;
  QCoro::Task<ApiResponse> editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) override;
  QCoro::Task<std::optional<UploadImageResponse>> uploadDocumentImage(QString filePath) override;
  QCoro::Task<ApiResponse> createDocumentVat(DocumentVatRequestModel model, qint64 branchId) override;
  QCoro::Task<ApiResponse> createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) override;
  QCoro::Task<ApiResponse> createReceipt(DocumentReceiveModel model, qint64 branchId) override;
  QCoro::Task<DocumentVatListResultModel> getDocumentVatList(QString keyword, qint64 branchId, QString dateFrom,
                                                             QString dateTo) override;
  QCoro::Task<QList<ExpenseHistoryData>> getDocumentExpenseHistory(qint64 branchId, QString date) override;
  QCoro::Task<QList<DocumentVatHistoryResultModel>> getDocumentVatHistory(qint64 branchId, QString date) override;
  QCoro::Task<ApiResponse> deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) override;
  QCoro::Task<ApiResponse> deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) override;
  QCoro::Task<ApiResponse> deleteVatHistory(qint64 branchId, QString vatDocumentId) override;
  QCoro::Task<std::optional<ScanReceiptResult>> scanReceipt(QString filePath) override;

  // The content type a receipt scan sends for a file name.
  static QByteArray scanContentType(const QString& fileName);

 private:
  struct Sent;
  QCoro::Task<DocumentNumberResultModel> number(QString path, qint64 branchId);
  QCoro::Task<ApiResponse> create(QByteArray method, QString path, QByteArray body, qint64 branchId, bool logged);
  QCoro::Task<ApiResponse> remove(QString path, QString idKey, QString id, qint64 branchId, bool expense);
  QByteArray token() const;

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
