#pragma once
// Plain request and answer values of the simulator, independent of the HTTP server underneath, so that
// the journal, the fault plan and the route handlers share one shape.
#include "simulator/core/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace vantora::sim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using QueryList = QList<QPair<QString, QString>>;

struct Request {
  QByteArray method;  // "GET", "POST", ...
  QString path;       // decoded, without the query
  QString rawPath;    // as sent, percent-encoded
  QueryList query;    // decoded items in the order sent
  HeaderList headers; // as received
  QByteArray body;

  // Header names compare without regard to case; a missing header gives a null QByteArray.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  QString queryValue(const QString& key) const;  // empty when absent
  bool hasQuery(const QString& key) const;
  // The body parsed as JSON; null pointer when the body is empty or not JSON.
  std::shared_ptr<const Json> json() const;
  // The journal's JSON form: {"method", "path", "query", "headers", "body"}.
  Json toJson() const;
};

struct Response {
  int status = 200;
  HeaderList headers;
  QByteArray body;
  // A cut-off transfer: the Content-Length declared instead of the body's size (-1: the body's size).
  qint64 declaredLength = -1;
  // Closes the connection right after the answer (a cut-off body then ends there).
  bool closeAfterSend = false;

  QByteArray header(const QByteArray& name) const;
  // The bytes of a complete HTTP/1.1 answer (status line, headers with Content-Length, body).
  QByteArray serialize() const;
};

// {"message": text} with the given status.
Response messageResponse(int status, const QString& message);
// A JSON body written through nlohmann (reals stay reals, keys in order).
Response jsonResponse(int status, const Json& body);
Response textResponse(int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
Response redirectResponse(int status, const QString& location);

QByteArray reasonPhrase(int status);

}  // namespace vantora::sim
