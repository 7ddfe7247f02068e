#pragma once
// The accounting-document calls of the platform API. Each call answers a Result: the record, or the
// failure with its status, the answer's code and the server's own text apart (`serverMessage`); the
// screens choose their own words. Every request carries the session token and, where the call names one,
// the branch as its own headers: nothing is left in the client's shared defaults for later calls.
#include "app/core/result.h"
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
struct HttpRequest;

class IDocumentService {
 public:
  static constexpr int kVatListPageSize = 60;

  virtual ~IDocumentService() = default;
  // The next number of a series; a body that is not an object fails as BadBody.
  virtual QCoro::Task<Result<DocumentNumberResultModel>> getDocumentNumber(qint64 branchId, QString type) = 0;
  virtual QCoro::Task<Result<DocumentNumberResultModel>> getDocumentVatNumber(qint64 branchId, QString type) = 0;
  virtual QCoro::Task<Result<DocumentNumberResultModel>> getDocumentVatAdjNumber(qint64 branchId, QString type) = 0;
  // Only a 200 with a list reads; one category that does not read fails the list.
  virtual QCoro::Task<Result<QList<DocumentCostResultModel>>> getDocumentCost() = 0;
  // The 2xx answer (status, body, "message"); a refusal fails with its status and the server's text.
  virtual QCoro::Task<Result<ApiResponse>> createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) = 0;
  // The stored image's record (one without `url` is a failed upload); an image that cannot be read fails
  // as NoAnswer without a request.
  virtual QCoro::Task<Result<UploadImageResponse>> uploadDocumentImage(QString filePath) = 0;
  virtual QCoro::Task<Result<ApiResponse>> createDocumentVat(DocumentVatRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> createReceipt(DocumentReceiveModel model, qint64 branchId) = 0;
  virtual QCoro::Task<Result<DocumentVatListResultModel>> getDocumentVatList(QString keyword, qint64 branchId,
                                                                             QString dateFrom, QString dateTo) = 0;
  // The documents of a day; one unreadable document fails the day.
  virtual QCoro::Task<Result<QList<ExpenseHistoryData>>> getDocumentExpenseHistory(qint64 branchId, QString date) = 0;
  virtual QCoro::Task<Result<QList<DocumentVatHistoryResultModel>>> getDocumentVatHistory(qint64 branchId, QString date) = 0;
  // Success for 200 and 204 only; another 2xx fails as BadBody with "Exception: Failed to delete ... Status
  // Code: N", a refusal or no answer with the client's text.
  virtual QCoro::Task<Result<ApiResponse>> deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteVatHistory(qint64 branchId, QString vatDocumentId) = 0;
  // Only exactly 200 with an object body reads; a file that cannot be read fails as NoAnswer without a request.
  virtual QCoro::Task<Result<ScanReceiptResult>> scanReceipt(QString filePath) = 0;
};

class DocumentService : public IDocumentService {
 public:
  DocumentService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<DocumentNumberResultModel>> getDocumentNumber(qint64 branchId, QString type) override;
  QCoro::Task<Result<DocumentNumberResultModel>> getDocumentVatNumber(qint64 branchId, QString type) override;
  QCoro::Task<Result<DocumentNumberResultModel>> getDocumentVatAdjNumber(qint64 branchId, QString type) override;
  QCoro::Task<Result<QList<DocumentCostResultModel>>> getDocumentCost() override;
  QCoro::Task<Result<ApiResponse>> createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) override;
  QCoro::Task<Result<UploadImageResponse>> uploadDocumentImage(QString filePath) override;
  QCoro::Task<Result<ApiResponse>> createDocumentVat(DocumentVatRequestModel model, qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> createReceipt(DocumentReceiveModel model, qint64 branchId) override;
  QCoro::Task<Result<DocumentVatListResultModel>> getDocumentVatList(QString keyword, qint64 branchId, QString dateFrom,
                                                                     QString dateTo) override;
  QCoro::Task<Result<QList<ExpenseHistoryData>>> getDocumentExpenseHistory(qint64 branchId, QString date) override;
  QCoro::Task<Result<QList<DocumentVatHistoryResultModel>>> getDocumentVatHistory(qint64 branchId, QString date) override;
  QCoro::Task<Result<ApiResponse>> deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) override;
  QCoro::Task<Result<ApiResponse>> deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) override;
  QCoro::Task<Result<ApiResponse>> deleteVatHistory(qint64 branchId, QString vatDocumentId) override;
  QCoro::Task<Result<ScanReceiptResult>> scanReceipt(QString filePath) override;

  // The content type a receipt scan sends for a file name.
  static QByteArray scanContentType(const QString& fileName);

 private:
  QCoro::Task<Result<DocumentNumberResultModel>> number(QString path, qint64 branchId);
  QCoro::Task<Result<ApiResponse>> create(QByteArray method, QString path, QByteArray body, qint64 branchId, bool logged);
  QCoro::Task<Result<ApiResponse>> remove(QString path, QString idKey, QString id, qint64 branchId, bool expense);
  QByteArray token() const;

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
