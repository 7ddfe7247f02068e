// Customer groups of the shop (the member groups of the deposit system): the list, and a new group made
// with the manager's passcode. A refusal with a success status carries only a "message", as the platform
// answers it; a wrong passcode is a 403.
#include "simulator/core/credentials.h"
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

Response groups(const Call& call) {
  return jsonResponse(200, call.storage.queryRows(
                               "SELECT id, name FROM sim_deposit_groups WHERE account_id = ? ORDER BY id",
                               {call.session->accountId}));
}

Response createGroup(const Call& call) {
  if (!call.body || !call.body->is_object() || !call.body->contains("name") || !(*call.body)["name"].is_string() ||
      !call.body->contains("passcode") || !(*call.body)["passcode"].is_string())
    return messageResponse(400, QStringLiteral("name and passcode are required texts"));
  const QString name = QString::fromStdString((*call.body)["name"].get<std::string>()).trimmed();
  const QString passcode = QString::fromStdString((*call.body)["passcode"].get<std::string>());
  Statement row(call.storage.handle(), "SELECT manager_pin_hash FROM accounts WHERE id = ?");
  row.bind(1, call.session->accountId);
  if (!row.next() || row.isNull(0) || !verifySecret(passcode, row.text(0)))
    return messageResponse(403, QStringLiteral("รหัสผู้จัดการไม่ถูกต้อง"));
  if (name.isEmpty()) return messageResponse(200, QStringLiteral("กรุณาระบุชื่อกลุ่ม"));
  if (call.storage.queryInteger("SELECT id FROM sim_deposit_groups WHERE account_id = ? AND name = ?",
                                {call.session->accountId, name}))
    return messageResponse(200, QStringLiteral("มีกลุ่มชื่อนี้แล้ว"));
  call.storage.execute("INSERT INTO sim_deposit_groups (account_id, name) VALUES (?, ?)", {call.session->accountId, name});
  const qint64 id = call.storage.queryInteger("SELECT MAX(id) FROM sim_deposit_groups WHERE account_id = ?",
                                              {call.session->accountId})
                        .value_or(0);
  Json body = Json::object();
  body["id"] = static_cast<std::int64_t>(id);
  body["name"] = name.toStdString();
  return jsonResponse(200, body);
}

}  // namespace

void install_customer_groups(Domain& domain) {
  // The deposit domain owns the table; made here too so that the order of installation does not matter.
  domain.storage.execScript(
      "CREATE TABLE IF NOT EXISTS sim_deposit_groups (id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, name TEXT NOT NULL);");
  domain.routes.get(QStringLiteral("/kivra/customer-group/kivra"), groups);
  domain.routes.post(QStringLiteral("/kivra/customer-group/kivra"), createGroup);
}

}  // namespace vantora::sim::routes
