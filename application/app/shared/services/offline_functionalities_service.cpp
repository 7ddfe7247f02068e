#include "app/shared/services/offline_functionalities_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

Json orNullText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }
Json orNullId(const std::optional<qint64>& id) { return id ? Json(*id) : Json(nullptr); }

// The body's "data" object of a 200 answer, else none.
std::optional<Json> createdBill(const HttpAnswer& answer) {
  if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_object()) return std::nullopt;
  const auto data = answer.body->find("data");
  if (data == answer.body->end() || !data->is_object()) return std::nullopt;
  return *data;
}

}  // namespace

OfflineFunctionalitiesService::OfflineFunctionalitiesService(const ITokenSource& tokens)
    : OfflineFunctionalitiesService(tokens, ApiClient::instance()) {}

OfflineFunctionalitiesService::OfflineFunctionalitiesService(const ITokenSource& tokens, ApiClient& client)
    : tokens_(tokens), client_(client) {}

void OfflineFunctionalitiesService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

Json OfflineFunctionalitiesService::creationBody(const WeighingTransactionCreation& bill) {
  Json body = Json::object();
  body["carNumber"] = bill.carNumber.toStdString();
  body["customerDetail"] = bill.customerDetail.toStdString();
  body["customerId"] = orNullId(bill.customerId);
  body["type"] = bill.type.toStdString();
  body["weightType"] = bill.weightType.toStdString();
  body["staff"] = orNullText(bill.staff);
  if (bill.success) body["success"] = *bill.success;
  body["roundOff"] = bill.roundOff;
  body["weighingRequestsList"] = bill.weighingRequestsList ? *bill.weighingRequestsList : Json::array();
  return body;
}

Json OfflineFunctionalitiesService::completionBody(const InOutWeighingCompletion& completion) {
  Json body = Json::object();
  body["transactionId"] = completion.transactionId;
  body["carNumber"] = completion.carNumber.toStdString();
  body["customerDetail"] = completion.customerDetail.toStdString();
  body["customerId"] = orNullId(completion.customerId);
  body["staff"] = orNullText(completion.staff);
  body["success"] = true;
  body["roundOff"] = completion.roundOff;
  body["transactionItemRequest"] =
      completion.transactionItemRequest ? *completion.transactionItemRequest : Json(nullptr);
  return body;
}

QCoro::Task<std::optional<Json>> OfflineFunctionalitiesService::createWeighingTransaction(WeighingTransactionCreation bill) {
  try {
    authorize();
    client_.setBranchId(bill.branchId);
    HttpRequest request;
    request.method = "POST";
    request.path = QString::fromLatin1(kWeighingPath);
    request.setJsonBody(creationBody(bill));
    if (bill.uploadKey) request.headers.append({QByteArray(kIdempotencyHeader), bill.uploadKey->toUtf8()});
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    co_return createdBill(answer);
  } catch (...) {
    // Refused, timed out, outside 2xx: the synchronisation keeps the bill.
  }
  co_return std::nullopt;
}

QCoro::Task<bool> OfflineFunctionalitiesService::updateInOutWeighingTransaction(InOutWeighingCompletion completion) {
  try {
    authorize();
    HttpRequest request;
    request.method = "PUT";
    request.path = QString::fromLatin1(kWeighingPath);
    request.setJsonBody(completionBody(completion));
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    co_return answer.statusCode == 200;
  } catch (...) {
  }
  co_return false;
}

QCoro::Task<std::optional<QString>> OfflineFunctionalitiesService::uploadImageForWeighingTransaction(QByteArray image,
                                                                                                   QString fileName) {
  auto uploading = uploadPhotoForWeighingTransaction(std::move(image), std::move(fileName));
  const PhotoUpload upload = co_await uploading;
  co_return upload.address;
}

namespace {

// A 4xx that names the photo itself (too large, of a kind refused, ...); not an expired session, a
// request time-out or a rate limit, which pass.
bool refusesForGood(int status) { return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429; }

}  // namespace

QCoro::Task<PhotoUpload> OfflineFunctionalitiesService::uploadPhotoForWeighingTransaction(QByteArray image,
                                                                                         QString fileName) {
  PhotoUpload upload;
  try {
    authorize();
    FormData form;
    form.addFile(QStringLiteral("image"), fileName, image, QByteArray());
    HttpRequest request;
    request.method = "POST";
    request.path = QString::fromLatin1(kImagePath);
    request.form = std::move(form);
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    if (!answer.body || answer.bodyIsText || !answer.body->is_object()) co_return upload;
    const auto url = answer.body->find("url");
    if (url == answer.body->end() || !url->is_string() || url->get<std::string>().empty()) co_return upload;
    upload.address = QString::fromStdString(url->get<std::string>());
  } catch (const HttpError& error) {
    const auto& answer = error.answer();
    upload.refused = error.kind() == HttpError::Kind::BadResponse && answer && answer->statusCode &&
                     refusesForGood(*answer->statusCode);
  } catch (...) {
  }
  co_return upload;
}

}  // namespace vantora
