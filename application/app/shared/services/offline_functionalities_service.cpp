/*
 * Sends weighing transactions, their completions and their photos to the server. Each call sets
 * the session's token on the client, builds its request and hands it to sendForResult() with a
 * reader that turns the answer into the value. The readers throw when an answer lacks what is
 * needed, so a 2xx with the wrong content does not pass for a success. For a failed photo,
 * isPhotoRefusedForGood() tells whether the refusal is final.
 */
#include "app/shared/services/offline_functionalities_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A missing value is sent as an explicit null, so the key itself stays in the body.
Json orNullText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }
Json orNullId(const std::optional<qint64>& id) { return id ? Json(*id) : Json(nullptr); }

// The body's "data" object of a 200 answer; any other answer is no created bill.
Json createdBill(const HttpAnswer& answer) {
  // Only 200 is accepted; a 201 fails here too. The body is tested for presence before it is
  // looked into.
  if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_object())
    throw JsonTypeError("the answer is no created bill");
  const auto data = answer.body->find("data");
  if (data == answer.body->end() || !data->is_object()) throw JsonTypeError("the created bill has no data");
  return *data;
}

Done completed(const HttpAnswer& answer) {
  // The status alone decides; the body is not read.
  if (answer.statusCode != 200) throw JsonTypeError("the completion was not answered with 200");
  return Done{};
}

QString photoAddress(const HttpAnswer& answer) {
  if (!answer.body || answer.bodyIsText || !answer.body->is_object()) throw JsonTypeError("the photo's answer is no record");
  const auto url = answer.body->find("url");
  // An empty url counts as a missing one, so a success carries a non-empty address.
  if (url == answer.body->end() || !url->is_string() || url->get<std::string>().empty())
    throw JsonTypeError("the photo's answer has no url");
  return QString::fromStdString(url->get<std::string>());
}

}  // namespace

OfflineFunctionalitiesService::OfflineFunctionalitiesService(const ITokenSource& tokens)
    : OfflineFunctionalitiesService(tokens, ApiClient::instance()) {}

OfflineFunctionalitiesService::OfflineFunctionalitiesService(const ITokenSource& tokens, ApiClient& client)
    : tokens_(tokens), client_(client) {}

// Runs first in each sending method, so a token renewed between two uploads is picked up; without
// a session an empty string is set.
void OfflineFunctionalitiesService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

Json OfflineFunctionalitiesService::creationBody(const WeighingTransactionCreation& bill) {
  Json body = Json::object();
  body["carNumber"] = bill.carNumber.toStdString();
  body["customerDetail"] = bill.customerDetail.toStdString();
  body["customerId"] = orNullId(bill.customerId);
  body["type"] = bill.type.toStdString();
  body["weightType"] = bill.weightType.toStdString();
  body["staff"] = orNullText(bill.staff);
  // Unlike customerId and staff, an unset value is left out altogether instead of being sent as
  // null. A missing request list below becomes an empty array.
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
  // A fixed value: the completion record supplies none of its own. A missing item request below is
  // sent as null.
  body["success"] = true;
  body["roundOff"] = completion.roundOff;
  body["transactionItemRequest"] =
      completion.transactionItemRequest ? *completion.transactionItemRequest : Json(nullptr);
  return body;
}

QCoro::Task<Result<Json>> OfflineFunctionalitiesService::createWeighingTransaction(WeighingTransactionCreation bill) {
  // Refused, timed out, outside 2xx: the synchronisation keeps the bill.
  authorize();
  // The branch is set on the client and is not part of the body, so this has to come before the
  // sending.
  client_.setBranchId(bill.branchId);
  HttpRequest request;
  request.method = "POST";
  request.path = QString::fromLatin1(kWeighingPath);
  request.setJsonBody(creationBody(bill));
  // The same key on a repeated upload lets a server recognise a bill it has already taken, for
  // instance when its first answer was lost on the way. A bill without a key goes out without the
  // header.
  if (bill.uploadKey) request.headers.append({QByteArray(kIdempotencyHeader), bill.uploadKey->toUtf8()});
  auto sending = sendForResult<Json>(client_.http(), std::move(request), &createdBill);
  co_return co_await sending;
}

// Uses the same path as the creation; the method differs, and the transaction is named by
// transactionId in the body.
QCoro::Task<Result<Done>> OfflineFunctionalitiesService::updateInOutWeighingTransaction(InOutWeighingCompletion completion) {
  authorize();
  HttpRequest request;
  request.method = "PUT";
  request.path = QString::fromLatin1(kWeighingPath);
  request.setJsonBody(completionBody(completion));
  auto sending = sendForResult<Done>(client_.http(), std::move(request), &completed);
  co_return co_await sending;
}

namespace {

// A 4xx that names the photo itself (too large, of a kind refused, ...); not an expired session, a
// request time-out or a rate limit, which pass.
bool refusesForGood(int status) { return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429; }

}  // namespace

bool isPhotoRefusedForGood(const Result<QString>& upload) {
  // The tests run from left to right, so the code is read only after it is known to be there. A
  // 413 is final; a 401, a 503 or a failure without any status is not, and the photo may be sent
  // again.
  return !upload && upload.status() == ResultStatus::HttpStatus && upload.statusCode() && refusesForGood(*upload.statusCode());
}

// The image and its name are taken by value, so they stay valid while the upload is suspended.
QCoro::Task<Result<QString>> OfflineFunctionalitiesService::uploadImageForWeighingTransaction(QByteArray image,
                                                                                           QString fileName) {
  authorize();
  FormData form;
  form.addFile(QStringLiteral("image"), fileName, image, QByteArray());
  HttpRequest request;
  request.method = "POST";
  request.path = QString::fromLatin1(kImagePath);
  request.form = std::move(form);
  auto sending = sendForResult<QString>(client_.http(), std::move(request), &photoAddress);
  co_return co_await sending;
}

}  // namespace vantora
