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
  // The setting in the default key-value container that holds the platform's origin.
  static constexpr char kBaseUrlKey[] = "apiBaseUrl";
  // Used when the setting is absent or not an allowed address; it never resolves, so nothing is sent.
  static QString defaultBaseUrl();
  // The base address the setting gives now (the default when unset or not allowed).
  static QUrl configuredBaseUrl();
  // What the connectivity probe asks for the base address `base`: `base` itself, or none for an address
  // this client never sends to (the placeholder among them).
  static QUrl probeTarget(const QUrl& base);

  static ApiClient& instance();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  // The underlying client: same base address, headers, time-outs and interceptor; failures raised.
  HttpClient& http() { return http_; }

  // Points the client, and with it the connectivity probe, at another origin (tests and tools; the app
  // takes the setting at creation).
  void setBaseUrl(const QUrl& url);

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
