/*
 * Holds the request lookups, the response builders and the writing of a response as HTTP/1.1
 * bytes. Header names compare without regard to case, query keys exactly, and the first of several
 * equal entries wins. The text, message and redirect helpers fill a Response, which serialize
 * turns into the status line, headers and body.
 */
#include "simulator/core/http.h"

#include "application/app/core/json_bounded_parse.h"

namespace vantora::sim {

namespace {

// A null result means the header is absent; a header present with a null value is given back as
// empty but not null, so callers can tell the two apart with isNull().
QByteArray findHeader(const HeaderList& headers, const QByteArray& name) {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value.isNull() ? QByteArray("") : value;
  }
  return {};
}

std::string utf8(const QString& text) { return text.toStdString(); }
// Passing the size keeps NUL bytes inside a body, where a plain C string would end at the first
// one.
std::string utf8(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<size_t>(bytes.size())); }

}  // namespace

QByteArray Request::header(const QByteArray& name) const { return findHeader(headers, name); }

bool Request::hasHeader(const QByteArray& name) const {
  for (const auto& entry : headers) {
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString Request::queryValue(const QString& key) const {
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return {};
}

bool Request::hasQuery(const QString& key) const {
  for (const auto& entry : query) {
    if (entry.first == key) return true;
  }
  return false;
}

// Parses the body again on every call, so keep the result when it is needed more than once. An
// empty body and one the parser refuses both give nullptr.
std::shared_ptr<const Json> Request::json() const {
  if (body.isEmpty()) return nullptr;
  // Too deep a body is refused like any malformed one (copying or printing it would overflow the stack).
  auto value = parseBoundedJson(body.constData(), body.constData() + body.size());
  if (!value) return nullptr;
  return std::make_shared<const Json>(std::move(*value));
}

Json Request::toJson() const {
  Json queryJson = Json::object();
  // Repeated keys overwrite each other, so the last value shows here, while queryValue and header
  // return the first.
  for (const auto& [k, v] : query) queryJson[utf8(k)] = utf8(v);
  Json headerJson = Json::object();
  for (const auto& [k, v] : headers) headerJson[utf8(k)] = utf8(v);
  Json entry = Json::object();
  entry["method"] = utf8(method);
  entry["path"] = utf8(path);
  entry["query"] = std::move(queryJson);
  entry["headers"] = std::move(headerJson);
  // The raw bytes go in unchecked and need not be valid UTF-8; a strict dump() of this object
  // would throw on such a body, while jsonResponse replaces the bad bytes.
  entry["body"] = utf8(body);
  return entry;
}

QByteArray Response::header(const QByteArray& name) const { return findHeader(headers, name); }

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Codes not listed fall back on their class: 418 gives "Client Error", 599 "Server Error" and
    // 299 "Status".
    default: return status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "Status";
  }
}

QByteArray Response::serialize() const {
  QByteArray out;
  out.reserve(body.size() + 256);
  out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  for (const auto& [key, value] : headers) {
    if (key.compare("Content-Length", Qt::CaseInsensitive) == 0) continue;  // always our own, below
    out += key + ": " + value + "\r\n";
  }
  // A declaredLength of 0 or more is sent as it stands, even if it differs from the body: 100 with
  // a 10-byte body leaves the client waiting for 90 more bytes. A negative one means the real
  // size.
  out += "Content-Length: " + QByteArray::number(declaredLength >= 0 ? declaredLength : body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

Response messageResponse(int status, const QString& message) {
  Json body = Json::object();
  body["message"] = message.toStdString();
  return jsonResponse(status, body);
}

Response jsonResponse(int status, const Json& body) {
  // Compact output; the replace handler puts U+FFFD where a string holds invalid UTF-8, instead of
  // throwing.
  const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return Response{status, {{"Content-Type", "application/json; charset=utf-8"}},
                  QByteArray(text.data(), static_cast<qsizetype>(text.size()))};
}

Response textResponse(int status, const QByteArray& body, const QByteArray& contentType) {
  return Response{status, {{"Content-Type", contentType}}, body};
}

Response redirectResponse(int status, const QString& location) {
  // Starts from a JSON message response, so a redirect also carries a body and its Content-Type;
  // Location is added after them.
  Response response = messageResponse(status, QStringLiteral("Redirecting"));
  response.headers.append({"Location", location.toUtf8()});
  return response;
}

}  // namespace vantora::sim
