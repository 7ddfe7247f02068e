// Public pages of the platform outside the API: a branch's logo picture (the address the branch list
// carries when the branch has a logo), the hosted pictures, a member's picture and the transaction page a
// receipt's tracking QR points at.
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// A small black-on-white logo (96 × 40 grey PNG): a frame, a disc and two bars.
const char kLogoPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAGAAAAAoCAAAAAAk+KDlAAAAZklEQVR42u2WgQkAMAjD/P/p7QMVNOJYe4BhzLaaSSt0IAlQBxgJ6HieM8Nf"
    "suxapie0AyKjVAGhFYuA2OzLAYm8wgE1HzwP6CwN/QEH+D0q+DTl+4BvNL6T+ati4C7SbZpaBmlEF4cwcfG9XDAkAAAAAElFTkSuQmCC";

Response branchLogo(const Call& call) {
  bool ok = false;
  const qint64 branch = call.param(QStringLiteral("branch")).toLongLong(&ok);
  if (!ok || !call.storage.queryInteger("SELECT id FROM branches WHERE id = ?", {branch}))
    return messageResponse(404, QStringLiteral("no such branch"));
  return textResponse(200, QByteArray::fromBase64(QByteArray(kLogoPng)), "image/png");
}

// The pictures the platform hosts for shops: logos, profile pictures and weighing photos under
// "/images/{name}". Three samples ship; a test can store more (or a body that is no picture) in sim_images.
const char kWeighInPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAAAwCAYAAAChS3wfAAABRklEQVR42u3YMQrCMBQGYK/STXBsN0vBVXARegcHi6uDZ3Bzc3L2GB7ARXB3cX"
    "ZykcgTIiGYtnm8Ftv8ww/F5qevX6sEB/vLU4WcAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAArMw2BzVebFsNXfNvANq+eR0AAAAAAAgaYH08q8lq"
    "592jDnU7D8C5ebPbeQA7p+td3R4vZ+g85yvUGYCym9cBAAB6DBD8b0BT+wgWQDxfqmGcqiiKPqFj+qxqKG6P028MYJROvwPYoXOu4bk9br8RAN"
    "J2DaHz64lweuZGyLcvuhEy/xAxXz9XaI0N4Nuja5pbYZ++91a4KApVN1VD6Ej1pPplAYDP4iRJKoegNVI9qb4YQJ7nlYPQGqmeVF8MgJJlmXMI"
    "Oifdk+qLAegnYr6WdFznCXB7Un0xgD4FAAAAAACCBngDQ2OBD3VF4vAAAAAASUVORK5CYII=";
const char kWeighOutPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAAAwCAYAAAChS3wfAAABRElEQVR42u3YPQrCQBAF4Fwld0iVIqUeQHIDsTKnELQRbL2DXkLwHDb+FAoWNl"
    "ayMsLKsrjZ7DAJJnnFg2D2kcmXKIuROu9VnxMBAAAAAAAAAAAAAAAAAAAAAAAAAAAAAMDKfb1S1/ms0dA1/wag6ZvXAQAAAACAXgM8d1t1Wy6C"
    "e9ShbusBODdvdlsPYOd0uKjj4+UMned8hVoDUHbzOgAAQIcBev8bUNc+ggWwmYzVKE1VHMef0DF95huK2+P0awOYDgffAezQOdfw3B63XwsAab"
    "uG0Pn1RDg9cyMU2hfdCJl/iJivnyu0xgYI7dE1za1wSD94K1wUhaoa3xA6Uj2pflkAELI4SRLvELRGqifVFwPI89w7CK2R6kn1xQAoWZY5h6Bz"
    "0j2pvhiAfiLma0nHVZ4AtyfVFwPoUgAAAAAAoNcAb+rNyCpJJnk0AAAAAElFTkSuQmCC";
const char kProfilePng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAAAt0lEQVR42u3asQnDMBAFUM2UOVykSZVRsoMnyA4pvIa3yAbug4wKFwmxwSIQTn"
    "6CXwp0TwLpQOk5vfKRkwAAAAAAAAAAAAAAAAAAAAAAb+nHe74M19w9ziFT1l5qqAIoE6MW/pkthFWAyDv/7STsBmil+CUAAAAAAMA16CHkKVzd"
    "DEUbP+8GAQAAAAAAAADV49TddgUAAAAAAAAAAAAAAAAAAAAAAAAAAAD/BfBTFAAAAAAAAGguM7OGUZ3gqH6eAAAAAElFTkSuQmCC";

Response hostedImage(const Call& call) {
  const QString name = call.param(QStringLiteral("name"));
  if (const auto stored = call.storage.queryRow("SELECT content_type, body FROM sim_images WHERE name = ?", {name})) {
    const std::string type = (*stored)["content_type"].get<std::string>();
    const std::string body = (*stored)["body"].get<std::string>();
    return textResponse(200, QByteArray::fromBase64(QByteArray::fromStdString(body)), QByteArray::fromStdString(type));
  }
  const char* sample = name == QLatin1String("logo.png")        ? kLogoPng
                       : name == QLatin1String("weigh-in.png")  ? kWeighInPng
                       : name == QLatin1String("weigh-out.png") ? kWeighOutPng
                       : name == QLatin1String("profile.png")   ? kProfilePng
                                                                : nullptr;
  if (!sample) return messageResponse(404, QStringLiteral("no such image"));
  return textResponse(200, QByteArray::fromBase64(QByteArray(sample)), "image/png");
}

// A member's picture (48 × 48 PNG: a head and shoulders on light blue), for the members stored with one.
const char kMemberAvatarPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAwCAIAAADYYG7QAAAAkElEQVR42u3W0Q2AMAgE0JvJOdzIPZ3AHfzVBcSWlvZKLmGAFyBwOK+bqiCQ"
    "QAIJlAW07cd80Iv4qgkgQ9NiQpDGbUKcxmdCqMZhEig5yKGpNWlkAg0H0V1qxl/G+O0Z8xBjYlTIFyjXUrPcIQW03pRaFoZpCk0YqSkxrQbq"
    "rvk1LQUK0tgmgfKAQjWGia5DD6Nm3qaaeLPFAAAAAElFTkSuQmCC";

Response memberAvatar(const Call& call) {
  bool ok = false;
  const qint64 member = call.param(QStringLiteral("appUserId")).toLongLong(&ok);
  if (!ok || !call.storage.queryInteger("SELECT app_user_id FROM app_members WHERE app_user_id = ? AND avatar IS NOT NULL", {member}))
    return messageResponse(404, QStringLiteral("no such member picture"));
  return textResponse(200, QByteArray::fromBase64(QByteArray(kMemberAvatarPng)), "image/png");
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// The bill of that code as the public sees it: its code, date and total; 404 for an unknown code.
Response transactionPage(const Call& call) {
  const QString code = call.param(QStringLiteral("code"));
  const auto bill = call.storage.queryRow("SELECT id, code FROM sim_bills WHERE code = ?", {code});
  if (code.isEmpty() || !bill) return textResponse(404, "<html><body>ไม่พบรายการ</body></html>", "text/html; charset=utf-8");
  const QString html = QStringLiteral("<html><body><h1>%1</h1><p>รายการ %2</p></body></html>")
                           .arg(escaped(code), QString::number((*bill)["id"].get<std::int64_t>()));
  return textResponse(200, html.toUtf8(), "text/html; charset=utf-8");
}

}  // namespace

void install_public_pages(Domain& domain) {
  // Pictures a test stores: "body" is the base64 of the bytes served as they are.
  domain.storage.execScript(
      "CREATE TABLE IF NOT EXISTS sim_images (name TEXT PRIMARY KEY, content_type TEXT NOT NULL, body TEXT NOT NULL);");
  RouteOptions open;
  open.publicRoute = true;
  domain.routes.get(QStringLiteral("/files/branch-logo/{branch}"), branchLogo, open);
  domain.routes.get(QStringLiteral("/transaction/search/{code}"), transactionPage, open);
  domain.routes.get(QStringLiteral("/images/{name}"), hostedImage, open);
  domain.routes.get(QStringLiteral("/files/member-avatar/{appUserId}"), memberAvatar, open);
}

}  // namespace vantora::sim::routes
