// Public pages of the platform outside the API: a branch's logo picture (the address the branch list
// carries when the branch has a logo) and the transaction page a receipt's tracking QR points at.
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
}

}  // namespace vantora::sim::routes
