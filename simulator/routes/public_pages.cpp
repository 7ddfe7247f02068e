// Public pages of the platform outside the API: a branch's logo picture (the address the branch list
// carries when the branch has a logo), a member's picture and the transaction page a receipt's tracking QR
// points at.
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
  RouteOptions open;
  open.publicRoute = true;
  domain.routes.get(QStringLiteral("/files/branch-logo/{branch}"), branchLogo, open);
  domain.routes.get(QStringLiteral("/transaction/search/{code}"), transactionPage, open);
  domain.routes.get(QStringLiteral("/files/member-avatar/{appUserId}"), memberAvatar, open);
}

}  // namespace vantora::sim::routes
