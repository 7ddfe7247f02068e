#include "app/modules/document/services/document_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace vantora {

namespace {

constexpr char kExpensePath[] = "/kivra/expenseDocument";
constexpr char kVatPath[] = "/kivra/vatDocument";

// An id placed into a path stays one segment.
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

bool objectBody(const HttpAnswer& answer) { return answer.body && !answer.bodyIsText && answer.body->is_object(); }

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

DocumentService::DocumentService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QByteArray DocumentService::token() const { return tokens_.sessionToken().value_or(QString()).toUtf8(); }

namespace {

HttpRequest request(QByteArray method, QString path, QByteArray token, std::optional<qint64> branchId) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.headers.append({"Authorization", token});
  if (branchId) r.headers.append({"branchId", QByteArray::number(*branchId)});
  return r;
}

// Multipart calls leave out an empty token, as the client's form calls do.
HttpRequest formRequest(QString path, QByteArray token, FormData form) {
  HttpRequest r;
  r.method = "POST";
  r.path = std::move(path);
  if (!token.isEmpty()) r.headers.append({"Authorization", token});
  r.form = std::move(form);
  return r;
}

}  // namespace

QCoro::Task<DocumentNumberResultModel> DocumentService::number(QString path, qint64 branchId) {
  HttpRequest r = request("GET", std::move(path), token(), branchId);
  std::optional<HttpAnswer> answer;
  try {
    auto sending = client_.http().send(std::move(r));
    answer = co_await sending;
  } catch (const HttpError& error) {
    answer = error.answer();
  } catch (const std::exception&) {
  }
  if (!answer || !objectBody(*answer)) co_return DocumentNumberResultModel::failed();
  try {
    co_return DocumentNumberResultModel::fromJson(*answer->body);
  } catch (const JsonFormatError&) {
    co_return DocumentNumberResultModel::failed();
  }
}

QCoro::Task<DocumentNumberResultModel> DocumentService::getDocumentNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kExpensePath) + QLatin1Char('/') + segment(type), branchId);
}

QCoro::Task<DocumentNumberResultModel> DocumentService::getDocumentVatNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kVatPath) + QLatin1Char('/') + segment(type), branchId);
}

QCoro::Task<DocumentNumberResultModel> DocumentService::getDocumentVatAdjNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kVatPath) + QStringLiteral("/adj/") + segment(type), branchId);
}

QCoro::Task<QList<DocumentCostResultModel>> DocumentService::getDocumentCost() {
  HttpRequest r = request("GET", QStringLiteral("/kivra/expenseDocument/costCategory"), token(), std::nullopt);
  QList<DocumentCostResultModel> list;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (answer.statusCode != 200) {
      logger().d(QStringLiteral("Error response status: %1").arg(answer.statusCode.value_or(0)));
      co_return list;
    }
    if (!answer.body || answer.bodyIsText || !answer.body->is_array()) {
      logger().d(QStringLiteral("Response not List: ") + answer.bodyText());
      co_return list;
    }
    for (const Json& element : *answer.body) list.push_back(DocumentCostResultModel::fromJson(element));
    co_return list;
  } catch (const HttpError& error) {
    const auto& answer = error.answer();
    logger().d(answer ? answer->bodyText() : error.message());
    if (answer && objectBody(*answer)) {
      try {
        co_return QList<DocumentCostResultModel>{DocumentCostResultModel::fromJson(*answer->body)};
      } catch (const JsonFormatError&) {
      }
    }
    co_return QList<DocumentCostResultModel>{};
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Exception caught: ") + QString::fromUtf8(error.what()));
    co_return QList<DocumentCostResultModel>{};
  }
}

QCoro::Task<ApiResponse> DocumentService::create(QByteArray method, QString path, QByteArray body, qint64 branchId,
                                                 bool logged) {
  HttpRequest r = request(std::move(method), std::move(path), token(), branchId);
  r.body = std::move(body);
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    co_return ApiResponse::fromJson(answer);
  } catch (const HttpError& error) {
    const auto& answer = error.answer();
    if (logged) {
      logger().d(error.message());
      logger().d(QStringLiteral("kind %1").arg(static_cast<int>(error.kind())));
      if (answer) {
        logger().d(answer->bodyText());
        logger().d(QString::number(answer->statusCode.value_or(0)));
      }
    }
    if (!answer) co_return ApiResponse();
    try {
      co_return ApiResponse::fromJson(*answer);
    } catch (const JsonFormatError&) {
      co_return ApiResponse(answer->statusCode, std::nullopt, answer->body);
    }
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Unexpected error: ") + QString::fromUtf8(error.what()));
    co_return ApiResponse();
  }
}

QCoro::Task<ApiResponse> DocumentService::createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) {
  return create("POST", QString::fromLatin1(kExpensePath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) {
  return create("PUT", QString::fromLatin1(kExpensePath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::createDocumentVat(DocumentVatRequestModel model, qint64 branchId) {
  return create("POST", QString::fromLatin1(kVatPath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) {
  return create("POST", QStringLiteral("/kivra/vatDocument/adj"), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::createReceipt(DocumentReceiveModel model, qint64 branchId) {
  return create("POST", QStringLiteral("/kivra/vatDocument/receive"), dumpJsonBytes(model.toJsonCreate()), branchId,
                false);
}

QCoro::Task<std::optional<UploadImageResponse>> DocumentService::uploadDocumentImage(QString filePath) {
  try {
    FormData form;
    if (!form.addFileFromPath(QStringLiteral("image"), filePath)) throw std::runtime_error("the image cannot be read");
    auto sending = client_.http().send(formRequest(QStringLiteral("/kivra/expenseDocument/image"), token(), std::move(form)));
    const HttpAnswer answer = co_await sending;
    if (!objectBody(answer)) {
      logger().d(QStringLiteral("Unexpected response format"));
      co_return std::nullopt;
    }
    co_return UploadImageResponse::fromJson(answer);
  } catch (const HttpError& error) {
    // A refusal with an object body still reads: its "statusCode" and "message", no "url".
    if (error.answer() && objectBody(*error.answer())) {
      try {
        co_return UploadImageResponse::fromJson(*error.answer());
      } catch (const JsonFormatError&) {
      }
    }
    logger().d(QStringLiteral("Error during image upload: ") + error.message());
    co_return std::nullopt;
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Error during image upload: ") + QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
}

QByteArray DocumentService::scanContentType(const QString& fileName) {
  return fileName.toLower().endsWith(QLatin1String(".png")) ? QByteArrayLiteral("image/png")
                                                             : QByteArrayLiteral("image/jpeg");
}

QCoro::Task<std::optional<ScanReceiptResult>> DocumentService::scanReceipt(QString filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the receipt image cannot be read");
  const QString name = QFileInfo(filePath).fileName();
  FormData form;
  form.addFile(QStringLiteral("image"), name, file.readAll(), scanContentType(name));
  try {
    auto sending = client_.http().send(formRequest(QStringLiteral("/v1/ai/scan-receipt"), token(), std::move(form)));
    const HttpAnswer answer = co_await sending;
    if (answer.statusCode != 200 || !objectBody(answer)) co_return std::nullopt;
    co_return ScanReceiptResult::fromJson(*answer.body);
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("scanReceipt failed: ") + QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
}

QCoro::Task<DocumentVatListResultModel> DocumentService::getDocumentVatList(QString keyword, qint64 branchId,
                                                                            QString dateFrom, QString dateTo) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/weighing/getAllTransaction"), token(), branchId);
  r.query = {{QStringLiteral("keyword"), keyword},
             {QStringLiteral("size"), QString::number(kVatListPageSize)},
             {QStringLiteral("dateFrom"), dateFrom},
             {QStringLiteral("dateTo"), dateTo}};
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (!objectBody(answer)) throw JsonFormatError("the bill list is not an object");
    co_return DocumentVatListResultModel::fromJson(*answer.body);
  } catch (const HttpError&) {
    co_return DocumentVatListResultModel{};
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("getDocumentVatList: ") + QString::fromUtf8(error.what()));
    co_return DocumentVatListResultModel{};
  }
}

QCoro::Task<QList<ExpenseHistoryData>> DocumentService::getDocumentExpenseHistory(qint64 branchId, QString date) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/expenseDocument/history"), token(), branchId);
  r.query = {{QStringLiteral("branchId"), QString::number(branchId)}, {QStringLiteral("date"), date}};
  QList<ExpenseHistoryData> list;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText || !answer.body->is_array()) {
      logger().d(QStringLiteral("Unexpected data format: ") + answer.bodyText());
      co_return list;
    }
    for (const Json& element : *answer.body)
      list.push_back(ExpenseHistoryData::fromJson(json_read::requireObject(element, "expense document")));
    co_return list;
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Unexpected error: ") + QString::fromUtf8(error.what()));
    co_return QList<ExpenseHistoryData>{};
  }
}

QCoro::Task<QList<DocumentVatHistoryResultModel>> DocumentService::getDocumentVatHistory(qint64 branchId, QString date) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/vatDocument/history"), token(), branchId);
  r.query = {{QStringLiteral("branchId"), QString::number(branchId)}, {QStringLiteral("date"), date}};
  QList<DocumentVatHistoryResultModel> list;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText || !answer.body->is_array()) co_return list;
    for (const Json& element : *answer.body)
      list.push_back(DocumentVatHistoryResultModel::fromJson(json_read::requireObject(element, "VAT document")));
    co_return list;
  } catch (const std::exception&) {
    co_return QList<DocumentVatHistoryResultModel>{};
  }
}

QCoro::Task<ApiResponse> DocumentService::remove(QString path, QString idKey, QString id, qint64 branchId,
                                                 bool expense) {
  HttpRequest r = request("DELETE", std::move(path), token(), branchId);
  Json body = Json::object();
  body["branchId"] = branchId;
  body[idKey.toStdString()] = vantora::toJson(id);
  r.setJsonBody(body);
  QString failure;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (answer.statusCode == 200 || answer.statusCode == 204) {
      logger().d(QStringLiteral("Response Data: ") + answer.bodyText());
      co_return ApiResponse::fromJson(answer);
    }
    failure = QStringLiteral("Exception: ");
    if (expense) failure += QStringLiteral("Failed to delete expense history. Status Code: ");
    else failure += QStringLiteral("Failed to delete VAT history. Status Code: ");
    failure += QString::number(answer.statusCode.value_or(0));
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  logger().d(QStringLiteral("Unexpected error: ") + failure);
  co_return ApiResponse(std::nullopt, failure);
}

QCoro::Task<ApiResponse> DocumentService::deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) {
  return remove(QString::fromLatin1(kExpensePath) + QLatin1Char('/') + segment(expenseDocumentId),
                QStringLiteral("expenseDocumentId"), expenseDocumentId, branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) {
  return remove(QString::fromLatin1(kExpensePath) + QStringLiteral("/item/") + segment(expenseItemId),
                QStringLiteral("expenseItemId"), expenseItemId, branchId, true);
}

QCoro::Task<ApiResponse> DocumentService::deleteVatHistory(qint64 branchId, QString vatDocumentId) {
  return remove(QString::fromLatin1(kVatPath) + QLatin1Char('/') + segment(vatDocumentId),
                QStringLiteral("vatDocumentId"), vatDocumentId, branchId, false);
}

}  // namespace vantora
