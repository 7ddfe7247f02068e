#include "app/modules/inventory/services/inventory_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const char kSaveFailed[] = "บันทึกไม่สำเร็จ";

bool objectBody(const HttpAnswer& answer) { return answer.body && !answer.bodyIsText && answer.body->is_object(); }

HttpRequest request(QByteArray method, QString path, QByteArray token) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.headers.append({"Authorization", token});
  return r;
}

QString idPath(const char* prefix, qint64 id) { return QString::fromLatin1(prefix) + QString::number(id); }

ReportCreateResponse unsaved() {
  return ReportCreateResponse::fromJson(HttpAnswer::empty(QStringLiteral("/kivra/weighing")), QString::fromUtf8(kSaveFailed));
}

void logFailure(const HttpError& error) {
  logger().d(QStringLiteral("Inventory request failed: ") + error.message());
  if (const auto& answer = error.answer()) {
    logger().d(QStringLiteral("status %1: ").arg(answer->statusCode.value_or(0)) + answer->bodyText());
  }
}

}  // namespace

InventoryService::InventoryService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QByteArray InventoryService::token() const { return tokens_.sessionToken().value_or(QString()).toUtf8(); }

QString InventoryService::failureKind(const HttpError& error) {
  switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpError::Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpError::Kind::BadResponse: return QStringLiteral("badResponse");
    case HttpError::Kind::Cancelled: return QStringLiteral("cancel");
    default: return QStringLiteral("unknown");
  }
}

template <class R>
QCoro::Task<R> InventoryService::record(QString path) {
  std::optional<HttpAnswer> refusal;
  try {
    auto sending = client_.http().send(request("GET", std::move(path), token()));
    const HttpAnswer answer = co_await sending;
    try {
      if (answer.body && !answer.bodyIsText) co_return R::fromJson(*answer.body);
    } catch (const JsonFormatError& error) {
      logger().d(QStringLiteral("Unreadable stock record: ") + QString::fromUtf8(error.what()));
    }
    co_return R{};
  } catch (const HttpError& error) {
    logFailure(error);
    // A success whose body does not parse reads as no record; a refusal's body is the server's word.
    if (error.kind() == HttpError::Kind::BadResponse && error.answer() && error.answer()->hasBody())
      refusal = error.answer();
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Inventory request failed: ") + QString::fromUtf8(error.what()));
  }
  if (!refusal) co_return R{};
  if (refusal->bodyIsText) throw JsonFormatError("the refusal's body is not a record");
  co_return R::fromJson(*refusal->body);  // raises to the caller when it does not read
}

template <class R>
QCoro::Task<QList<R>> InventoryService::list(QString path, bool readRefusal) {
  std::optional<HttpAnswer> refusal;
  try {
    auto sending = client_.http().send(request("GET", std::move(path), token()));
    const HttpAnswer answer = co_await sending;
    if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_array()) {
      logger().d(QStringLiteral("Response not List: ") + answer.bodyText());
      co_return QList<R>{};
    }
    QList<R> rows;
    try {
      for (const Json& element : *answer.body) rows.append(R::fromJson(element));
    } catch (const JsonFormatError& error) {
      logger().d(QStringLiteral("Unreadable stock list: ") + QString::fromUtf8(error.what()));
      co_return QList<R>{};
    }
    co_return rows;
  } catch (const HttpError& error) {
    logFailure(error);
    if (readRefusal && error.kind() == HttpError::Kind::BadResponse && error.answer() && error.answer()->hasBody())
      refusal = error.answer();
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Inventory request failed: ") + QString::fromUtf8(error.what()));
  }
  if (!refusal) co_return QList<R>{};
  if (refusal->bodyIsText) throw JsonFormatError("the refusal's body is not a record");
  co_return QList<R>{R::fromJson(*refusal->body)};
}

QCoro::Task<InventoryResultModel> InventoryService::getInventoryById(qint64 productId) {
  return record<InventoryResultModel>(idPath("/kivra/inventory/", productId));
}

QCoro::Task<QList<InventoryHistoryResultModel>> InventoryService::getInventoryHistory() {
  return list<InventoryHistoryResultModel>(QStringLiteral("/kivra/inventory/getInventoryHistory"), true);
}

QCoro::Task<QList<InventoryPackResultModel>> InventoryService::getInventoryPack() {
  return list<InventoryPackResultModel>(QStringLiteral("/kivra/inventory/packProduct/history"), false);
}

QCoro::Task<InventoryPackDetailResultModel> InventoryService::getInventoryPackById(qint64 productId) {
  return record<InventoryPackDetailResultModel>(idPath("/kivra/inventory/packProduct/", productId));
}

QCoro::Task<ReportCreateResponse> InventoryService::createWeighingInventory(InventoryRequestModel model,
                                                                            qint64 branchId) {
  HttpRequest r = request("POST", QStringLiteral("/kivra/weighing"), token());
  // This bill's branch only: later requests keep the signed-in branch.
  r.headers.append({"branchId", QByteArray::number(branchId)});
  r.setJsonBody(model.toJsonCreate());
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    try {
      co_return ReportCreateResponse::fromJson(answer);
    } catch (const JsonFormatError& error) {
      logger().d(QStringLiteral("Unreadable stock bill: ") + QString::fromUtf8(error.what()));
      co_return unsaved();
    }
  } catch (const HttpError& error) {
    logFailure(error);
    // A success whose body does not parse is no saved bill that the screens could link to.
    if (error.kind() == HttpError::Kind::MalformedBody) co_return unsaved();
    HttpAnswer answer = error.answer().value_or(HttpAnswer::empty(QStringLiteral("/kivra/weighing")));
    answer.path = QStringLiteral("/kivra/weighing");
    answer.statusText = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kSaveFailed), failureKind(error));
    try {
      co_return ReportCreateResponse::fromJson(answer);
    } catch (const JsonFormatError&) {
      co_return ReportCreateResponse::fromJson(HttpAnswer::empty(answer.path), answer.statusText);
    }
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Inventory request failed: ") + QString::fromUtf8(error.what()));
  }
  co_return unsaved();
}

QCoro::Task<std::optional<UploadImageResultModel>> InventoryService::uploadInventoryImage(QString filePath) {
  try {
    FormData form;
    if (!form.addFileFromPath(QStringLiteral("image"), filePath, "application/octet-stream")) {
      logger().d(QStringLiteral("The stock photo cannot be read"));
      co_return std::nullopt;
    }
    HttpRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/kivra/weighing/image/inventory");
    // Multipart calls leave out an empty token, as the client's form calls do.
    if (const QByteArray t = token(); !t.isEmpty()) r.headers.append({"Authorization", t});
    r.form = std::move(form);
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    if (!objectBody(answer)) co_return std::nullopt;
    co_return UploadImageResultModel::fromJson(answer);
  } catch (const HttpError& error) {
    logFailure(error);
    if (error.answer() && objectBody(*error.answer())) {
      try {
        co_return UploadImageResultModel::fromJson(*error.answer());
      } catch (const JsonFormatError&) {
      }
    }
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Stock photo upload failed: ") + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<ApiResponse> InventoryService::packCall(QByteArray method, QString path, QByteArray body) {
  HttpRequest r = request(std::move(method), std::move(path), token());
  r.body = std::move(body);
  std::optional<HttpAnswer> refusal;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    try {
      co_return ApiResponse::fromJson(answer);
    } catch (const JsonFormatError&) {
      co_return ApiResponse();
    }
  } catch (const HttpError& error) {
    logFailure(error);
    // A success whose body does not parse is no answer the pack screens could act on.
    if (error.kind() != HttpError::Kind::MalformedBody) refusal = error.answer();
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Inventory request failed: ") + QString::fromUtf8(error.what()));
  }
  if (!refusal) co_return ApiResponse();
  co_return ApiResponse::fromJson(*refusal);  // a "message" that is not a text raises to the caller
}

QCoro::Task<ApiResponse> InventoryService::createPack(InventoryPackRequestModel model) {
  return packCall("POST", QStringLiteral("/kivra/inventory/packProduct"), dumpJsonBytes(model.toJsonCreate()));
}

QCoro::Task<ApiResponse> InventoryService::deletePackById(qint64 id) {
  return packCall("DELETE", idPath("/kivra/inventory/packProduct/", id), QByteArray());
}

}  // namespace vantora
