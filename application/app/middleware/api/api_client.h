#pragma once
// The one client of the platform API (process-wide). Its wrapped calls (get, post, put, postFormData)
// never raise a failure of the HTTP client: they log it and return the answer, or the empty answer
// (no status) when none came. Services that compose their own requests use http() directly; there a
// failure is raised as HttpError and empty headers go out as they are.
#include "app/middleware/api/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace vantora {

class ApiClient {
 public:
  // Used until the caller sets an address, and for any address that is not allowed; it never resolves, so
  // nothing is sent.
  static QString defaultBaseUrl();
  // The base address `text` names (blanks around it do not count), or the default when it is not an
  // allowed address or carries a query or fragment.
  static QUrl allowedBaseUrl(const QString& text);
  // What the connectivity probe asks for the base address `base`: `base` itself, or none for an address
  // this client never sends to (the placeholder among them).
  static QUrl probeTarget(const QUrl& base);

  static ApiClient& instance();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  // The underlying client: same base address, headers, time-outs and interceptor; failures raised.
  HttpClient& http() { return http_; }

  // Points the client at another origin. It starts at the default; start-up passes the stored setting.
  void setBaseUrl(const QUrl& url);
  QUrl baseUrl() const { return http_.baseUrl(); }

  // "Authorization" carries the token exactly as stored, with no scheme word.
  void setAuthorization(const QString& token);
  void unsetAuthorization();
  // "branchId" carries the branch id as decimal text.
  void setBranchId(qint64 branchId);
  void unsetBranchId();

  QCoro::Task<HttpAnswer> get(QString path, QueryParameters data = {});
  QCoro::Task<HttpAnswer> post(QString path, QByteArray jsonBody = {});
  QCoro::Task<HttpAnswer> post(QString path, const Json& data);
  QCoro::Task<HttpAnswer> put(QString path, QByteArray jsonBody = {});
  QCoro::Task<HttpAnswer> put(QString path, const Json& data);
  QCoro::Task<HttpAnswer> postFormData(QString path, FormData form);

 private:
  ApiClient();
  void pruneDefaults(bool alsoValueless);
  QCoro::Task<HttpAnswer> wrapped(HttpRequest request);

  HttpClient http_;
};

}  // namespace vantora
