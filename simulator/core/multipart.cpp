/*
 * Splits an upload's body into its parts and picks the image file out of them. The boundary comes
 * from the Content-Type header, and the scan then steps from one delimiter to the next. Input that
 * breaks off ends the scan without an error, so callers get the parts completed up to there, or an
 * empty list.
 */
#include "simulator/core/multipart.h"

namespace vantora::sim {

std::vector<FormPart> parseMultipart(const Request& request) {
  std::vector<FormPart> parts;
  const QByteArray type = request.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (at < 0) return parts;
  QByteArray boundary = type.mid(at + 9);
  if (const qsizetype end = boundary.indexOf(';'); end >= 0) boundary.truncate(end);
  boundary = boundary.trimmed();
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  const QByteArray& body = request.body;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    // The closing delimiter carries two more dashes: for boundary X, --X opens a part and --X--
    // ends the body.
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // CRLF
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
    if (headerEnd < 0) break;
    const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
    if (next < 0) break;
    FormPart part;
    for (const QByteArray& header : body.mid(pos, headerEnd - pos).split('\n')) {
      const QByteArray h = header.trimmed();
      const qsizetype colon = h.indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = h.left(colon).trimmed().toLower();
      const QByteArray value = h.mid(colon + 1).trimmed();
      if (name == "content-type") part.contentType = value;
      if (name == "content-disposition") {
        for (const QByteArray& item : value.split(';')) {
          const QByteArray t = item.trimmed();
          const auto unquote = [](QByteArray v) { return v.startsWith('"') ? v.mid(1, v.size() - 2) : v; };
          if (t.startsWith("name=")) part.name = unquote(t.mid(5));
          if (t.startsWith("filename=")) part.fileName = unquote(t.mid(9));
        }
      }
    }
    part.bytes = body.mid(headerEnd + 4, next - headerEnd - 4);
    parts.push_back(std::move(part));
    // Steps over the CRLF only, since the top of the loop expects to stand on the delimiter
    // itself.
    pos = next + 2;
  }
  return parts;
}

// The result points into parts, so it is valid only while that vector lives unchanged.
const FormPart* imagePart(const std::vector<FormPart>& parts) {
  const FormPart* image = nullptr;
  for (const FormPart& part : parts)
    if (part.name == "image" && !part.fileName.isEmpty()) image = &part;
  return image;
}

}  // namespace vantora::sim
