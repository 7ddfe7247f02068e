// The version check and the published installer with its ".sha256" file, in the forms real servers
// give: GET /downloads/{form}/{transfer}/{file} and the same path with ".sha256" appended.
//   form:     plain | upper (digest in capitals, two blanks, file name) | utf16 (UTF-16 LE with BOM) |
//             wrong (another file's digest) | missing (404) | short (63 digits) | empty (no body)
//   transfer: identity | gzip (Content-Encoding: gzip) | cut (half the body, then the connection
//             closes) | stall (half the body, then nothing more)
#include "simulator/core/demo_installer.h"
#include "simulator/core/route_table.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

constexpr char kChecksumSuffix[] = ".sha256";

Response versionCheck(const Call& call) {
  const Request& request = call.request;
  if (request.queryValue(QStringLiteral("platform")).isEmpty() || request.queryValue(QStringLiteral("version")).isEmpty())
    return messageResponse(400, QStringLiteral("platform and version are required"));
  const auto row = call.storage.queryRow(
      "SELECT latest_version, force_update, store_url, store_sha256 FROM app_versions WHERE platform = ?",
      {request.queryValue(QStringLiteral("platform"))});
  if (!row) return messageResponse(404, QStringLiteral("no version for this platform"));
  Json data = Json::object();
  const Json& force = (*row)["force_update"];
  data["forceUpdate"] = force.is_number_integer() && force.get<std::int64_t>() != 0;
  data["latestVersion"] = (*row)["latest_version"];
  Json storeUrl = (*row)["store_url"];
  // A stored path becomes an address on the host the app asked, so the demo works on any port.
  if (storeUrl.is_string() && storeUrl.get<std::string>().rfind('/', 0) == 0) {
    const QByteArray host = request.header("Host");
    storeUrl = "http://" + host.toStdString() + storeUrl.get<std::string>();
  }
  data["storeUrl"] = storeUrl;
  // The installer's SHA-256, for an installer published on another host (absent when none is set).
  const Json& digest = (*row)["store_sha256"];
  if (digest.is_string()) data["sha256"] = digest;
  Json body = Json::object();
  body["message"] = "OK";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

Response checksumFile(const QString& form, const QString& installerName) {
  const QByteArray digest = demoInstallerDigest().toLatin1();
  if (form == QLatin1String("plain")) return textResponse(200, digest + "\n");
  if (form == QLatin1String("upper")) return textResponse(200, digest.toUpper() + "  " + installerName.toUtf8() + "\n");
  if (form == QLatin1String("utf16")) {
    const QString text = QString::fromLatin1(digest) + QStringLiteral("  ") + installerName + QStringLiteral("\r\n");
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : text) {
      bytes.append(static_cast<char>(c.unicode() & 0xff));
      bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return textResponse(200, bytes, "text/plain; charset=utf-16");
  }
  if (form == QLatin1String("wrong"))
    return textResponse(200, QCryptographicHash::hash("another file", QCryptographicHash::Sha256).toHex() + "\n");
  if (form == QLatin1String("short")) return textResponse(200, digest.left(63) + "\n");
  if (form == QLatin1String("empty")) return textResponse(200, QByteArray());
  return messageResponse(404, QStringLiteral("no checksum published"));
}

Response installerFile(const QString& transfer) {
  const QByteArray bytes = demoInstallerBytes();
  Response response = textResponse(200, bytes, "application/octet-stream");
  if (transfer == QLatin1String("identity")) return response;
  if (transfer == QLatin1String("gzip")) {
    response.body = gzipEncode(bytes);
    response.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    return response;
  }
  if (transfer == QLatin1String("cut") || transfer == QLatin1String("stall")) {
    response.body = bytes.left(bytes.size() / 2);
    response.declaredLength = bytes.size();
    response.closeAfterSend = transfer == QLatin1String("cut");
    return response;
  }
  return messageResponse(404, QStringLiteral("unknown transfer: %1").arg(transfer));
}

Response download(const Call& call) {
  const QString form = call.param(QStringLiteral("form"));
  const QString transfer = call.param(QStringLiteral("transfer"));
  const QString file = call.param(QStringLiteral("file"));
  static const QStringList forms{QStringLiteral("plain"), QStringLiteral("upper"), QStringLiteral("utf16"),
                                 QStringLiteral("wrong"), QStringLiteral("missing"), QStringLiteral("short"),
                                 QStringLiteral("empty")};
  if (!forms.contains(form)) return messageResponse(404, QStringLiteral("unknown checksum form: %1").arg(form));
  if (file.endsWith(QLatin1String(kChecksumSuffix)))
    return checksumFile(form, file.left(file.size() - static_cast<qsizetype>(sizeof(kChecksumSuffix) - 1)));
  return installerFile(transfer);
}

}  // namespace

void install_app_update(Domain& domain) {
  domain.storage.execScript(
      "CREATE TABLE IF NOT EXISTS app_versions (platform TEXT PRIMARY KEY, latest_version TEXT,"
      " force_update INTEGER NOT NULL DEFAULT 0, store_url TEXT, store_sha256 TEXT);"
      "INSERT OR IGNORE INTO app_versions (platform, latest_version, force_update, store_url)"
      " VALUES ('windows', '1.18.0', 0, '/downloads/plain/identity/vantora_store_setup.exe');");
  RouteOptions open;
  open.publicRoute = true;
  domain.routes.get(QStringLiteral("/v1/kivra/app-version/check"), versionCheck, open);
  domain.routes.get(QStringLiteral("/downloads/{form}/{transfer}/{file}"), download, open);
}

}  // namespace vantora::sim::routes
