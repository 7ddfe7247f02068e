/*
 * Turns each quality-check call into one HTTP request and the answer into a plain value. The
 * methods build their request with request(), which puts the token and branch on it, send it
 * through client_ and read what comes back. Exceptions stop here: they are logged and become an
 * empty list, nullopt or false, while updateTransaction returns them as a failed Result. Between
 * calls the service keeps only its references to the token source and the client, and the branch
 * callback.
 */
#include "app/modules/qc/services/qc_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <QFile>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

}  // namespace

// Both references are stored, not copied, so the token source must outlive the service, as must a
// client given to the other constructor.
QcService::QcService(const ITokenSource& tokens, std::function<std::optional<qint64>()> currentBranch)
    : QcService(tokens, std::move(currentBranch), ApiClient::instance()) {}

QcService::QcService(const ITokenSource& tokens, std::function<std::optional<qint64>()> currentBranch, ApiClient& client)
    : tokens_(tokens), currentBranch_(std::move(currentBranch)), client_(client) {}

QString QcService::photoFileName(const QString& path) {
  // The later of the two separators wins, so a mixed path works: in "C:\shots/a.jpg" they sit at 2
  // and 8, and mid(9) gives "a.jpg". With neither, both searches give -1 and the whole path is the
  // name.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return cut < 0 ? path : path.mid(cut + 1);
}

namespace {

// The session token and the branch, on this request only.
HttpRequest request(const ITokenSource& tokens, QByteArray method, QString path, std::optional<qint64> branchId) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  // The token is read anew for each request, so a changed session counts from the next call. With
  // no token the header is still sent, with an empty value.
  r.headers.append({QByteArrayLiteral("Authorization"), tokens.sessionToken().value_or(QString()).toUtf8()});
  // No branch means no branchId header at all, rather than an empty or zero one.
  if (branchId) r.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(*branchId)});
  return r;
}

}  // namespace

QCoro::Task<QList<QcGroup>> QcService::getAllQcTransaction(qint64 branchId) {
  try {
    auto sending = client_.http().send(request(tokens_, "GET", QString::fromLatin1(kWaitingPath), branchId));
    const HttpAnswer answer = co_await std::move(sending);
    if (!answer.body) co_return {};
    const Json* list = answer.body.get();
    // The list may come bare or under "data". An object without "data" becomes nullptr here, and
    // the next line turns that, or a "data" that is no array, into an empty list.
    if (list->is_object()) list = list->contains("data") ? &list->at("data") : nullptr;
    if (!list || !list->is_array()) co_return {};
    QList<QcGroup> groups;
    // Elements that are not objects are skipped one by one, but an exception from fromJson leaves
    // the loop and drops the groups already read.
    for (const Json& e : *list)
      if (e.is_object()) groups << QcGroup::fromJson(e);
    co_return groups;
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("[QC][ERROR] ") + errorText(error));
    co_return {};
  }
}

QCoro::Task<std::optional<QcWeighingResponse>> QcService::getQcTransactionByCode(qint64 branchId, QString code) {
  // The code is one path segment: a "/" or "?" in it must not change the path.
  const QString path = QString::fromLatin1(kBillPath) + QString::fromLatin1(QUrl::toPercentEncoding(code));
  try {
    auto sending = client_.http().send(request(tokens_, "GET", path, branchId));
    const HttpAnswer answer = co_await std::move(sending);
    if (!answer.body) co_return std::nullopt;
    const Json* value = answer.body.get();
    // Only a "data" that is present and not null replaces the outer value; otherwise the object
    // itself is read as the bill.
    if (value->is_object() && value->contains("data") && !value->at("data").is_null()) value = &value->at("data");
    if (value->is_object()) co_return QcWeighingResponse::fromJson(*value);
    // For an array the first object counts: [null, {...}, {...}] gives the second element. An
    // array without objects falls through to nullopt.
    if (value->is_array()) {
      for (const Json& e : *value)
        if (e.is_object()) co_return QcWeighingResponse::fromJson(e);
    }
    co_return std::nullopt;
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("[QC][ERROR] ") + errorText(error));
    co_return std::nullopt;
  }
}

QCoro::Task<bool> QcService::submitQc(QStringList photos, QcSubmitModel model) {
  try {
    // The branch is asked for at the moment of the submit. An unset callback, or one that returns
    // nullopt, leaves the header out.
    HttpRequest r = request(tokens_, "POST", QString::fromLatin1(kSubmitPath), currentBranch_ ? currentBranch_() : std::nullopt);
    FormData form;
    // The result itself travels as a JSON file part named "data", next to the photos, which all
    // share the part name "images".
    form.addFile(QStringLiteral("data"), QStringLiteral("data.json"), dumpJsonBytes(model.toJson()),
                 "application/json; charset=utf-8");
    for (const QString& path : photos) {
      QFile file(path);
      // All photos are read before anything is sent, so one unreadable file ends the submit with
      // no request made. The throw lands in the std::exception handler below, which logs it and
      // returns false.
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("a photo cannot be read: " + photoFileName(path).toStdString());
      form.addFile(QStringLiteral("images"), photoFileName(path), file.readAll(), "application/octet-stream");
    }
    r.form = std::move(form);
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await std::move(sending);
    // A missing status counts as a refusal: 204 gives true, 302 or no status gives false.
    co_return answer.statusCode && *answer.statusCode >= 200 && *answer.statusCode < 300;
  } catch (const HttpError& error) {
    logger().e(QStringLiteral("[QC][ERROR] data=") + (error.answer() ? error.answer()->bodyText() : QString()));
    co_return false;
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("[QC][ERROR] ") + errorText(error));
    co_return false;
  }
}

QCoro::Task<Result<Done>> QcService::updateTransaction(TransactionRequest edit) {
  // Holds the exception beyond its handler, so that both handlers share the single failure exit at
  // the end.
  std::exception_ptr failure;
  try {
    HttpRequest r = request(tokens_, "PUT", QString::fromLatin1(kEditPath), currentBranch_ ? currentBranch_() : std::nullopt);
    // Edit mode is stated twice, in the query and in a header; keep the two together.
    r.query.append({QStringLiteral("editMode"), QStringLiteral("true")});
    r.headers.append({QByteArrayLiteral("X-Support-EditMode"), QByteArrayLiteral("true")});
    r.setJsonBody(edit.toJson());
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await std::move(sending);
    // The status is passed on untested, so the failure path is reached only through an exception.
    co_return Result<Done>::success(Done{}, answer.statusCode);
  } catch (const HttpError& error) {
    if (error.answer()) {
      // A logged status of 0 means that the answer carried none.
      logger().e(QStringLiteral("[UPDATE_TX] status=%1").arg(error.answer()->statusCode.value_or(0)));
      logger().e(QStringLiteral("[UPDATE_TX] data=") + error.answer()->bodyText());
    } else {
      logger().e(QStringLiteral("[UPDATE_TX] ") + error.message());
    }
    // current_exception() must be called inside the handler; after it, the pointer would be null
    // and the cause lost.
    failure = std::current_exception();
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("[UPDATE_TX] ") + errorText(error));
    failure = std::current_exception();
  }
  co_return failedResult<Done>(serviceFaultOf(failure));
}

QCoro::Task<bool> QcService::confirmQcByCode(qint64 branchId, QString code) {
  try {
    HttpRequest r = request(tokens_, "POST", QString::fromLatin1(kConfirmPath), branchId);
    // The branch goes out twice, as header and as query value: branch 7 gives the header branchId
    // 7 and branchId=7 in the query.
    r.query.append({QStringLiteral("branchId"), QString::number(branchId)});
    r.query.append({QStringLiteral("code"), code});
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await std::move(sending);
    co_return answer.statusCode && *answer.statusCode >= 200 && *answer.statusCode < 300;
  } catch (const HttpError& error) {
    if (error.answer()) {
      logger().e(QStringLiteral("[QC_CONFIRM] status=%1").arg(error.answer()->statusCode.value_or(0)));
      logger().e(QStringLiteral("[QC_CONFIRM] data=") + error.answer()->bodyText());
    } else {
      logger().e(QStringLiteral("[QC_CONFIRM] ") + error.message());
    }
    co_return false;
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("[QC_CONFIRM] ") + errorText(error));
    co_return false;
  }
}

}  // namespace vantora
