// Customer tags: the tags a shop may use (global ones and its own) and the tags of one customer.
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// The aliases become the JSON keys of the answer, and both readers of the text extend it with a
// WHERE or a JOIN, so it has to end at the alias t.
const char* kTagColumns = "SELECT t.id, t.name, t.scope, t.description, t.color_hex AS colorHex FROM sim_customer_tags t";

Response usableTags(const Call& call) {
  const std::string sql = std::string(kTagColumns) + " WHERE t.scope = 'GLOBAL' OR t.account_id = ? ORDER BY t.id";
  return jsonResponse(200, call.storage.queryRows(sql.c_str(), {call.session->accountId}));
}

// Replaces the customer's whole set of tags. Each id is checked before the first write, so a
// refused list leaves the old links in place; an empty list removes all of them.
Response setTags(const Call& call) {
  bool ok = false;
  const qint64 customer = call.param(QStringLiteral("id")).toLongLong(&ok);
  // The account is part of the look-up, so a customer of another shop gets the same 404 as one
  // that does not exist.
  if (!ok || !call.storage.queryInteger("SELECT id FROM customers WHERE id = ? AND account_id = ?",
                                        {customer, call.session->accountId}))
    return messageResponse(404, QStringLiteral("ไม่พบลูกค้า"));
  if (!call.body || !call.body->is_object() || !call.body->contains("tagIds") || !(*call.body)["tagIds"].is_array())
    return messageResponse(400, QStringLiteral("tagIds must be a list"));
  std::vector<qint64> ids;
  for (const Json& id : (*call.body)["tagIds"]) {
    if (!id.is_number_integer()) return messageResponse(400, QStringLiteral("tagIds must be integers"));
    const qint64 tag = id.get<std::int64_t>();
    // A SHOP tag of another account counts as not found: tag 2 belongs to account 1, and any other
    // account gets "TAG_NOT_FOUND:2".
    if (!call.storage.queryInteger("SELECT id FROM sim_customer_tags WHERE id = ? AND (scope = 'GLOBAL' OR account_id = ?)",
                                   {tag, call.session->accountId})) {
      Json body = Json::object();
      body["message"] = "ไม่พบป้ายกำกับ";
      body["data"] = QStringLiteral("TAG_NOT_FOUND:%1").arg(tag).toStdString();
      return jsonResponse(400, body);
    }
    ids.push_back(tag);
  }
  call.storage.execute("DELETE FROM sim_customer_tag_links WHERE customer_id = ?", {customer});
  // A tag sent twice is stored once, because the pair is the primary key and the second insert is
  // ignored.
  for (qint64 tag : ids)
    call.storage.execute("INSERT OR IGNORE INTO sim_customer_tag_links (customer_id, tag_id) VALUES (?, ?)", {customer, tag});
  const std::string sql = std::string(kTagColumns) +
                          " JOIN sim_customer_tag_links l ON l.tag_id = t.id WHERE l.customer_id = ? ORDER BY t.id";
  return jsonResponse(200, call.storage.queryRows(sql.c_str(), {customer}));
}

}  // namespace

void install_customer_tags(Domain& domain) {
  // The seeded tags have fixed ids, so a later start ignores them and keeps what is stored under
  // ids 1 to 3.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_customer_tags (
  id INTEGER PRIMARY KEY,
  account_id INTEGER,
  name TEXT NOT NULL,
  scope TEXT NOT NULL,
  description TEXT,
  color_hex TEXT
);
CREATE TABLE IF NOT EXISTS sim_customer_tag_links (
  customer_id INTEGER NOT NULL,
  tag_id INTEGER NOT NULL,
  PRIMARY KEY (customer_id, tag_id)
);
INSERT OR IGNORE INTO sim_customer_tags VALUES (1, NULL, 'ลูกค้าประจำ', 'GLOBAL', 'มาทุกสัปดาห์', '#1E88E5');
INSERT OR IGNORE INTO sim_customer_tags VALUES (2, 1, 'รถใหญ่', 'SHOP', NULL, ' #00ff00 ');
INSERT OR IGNORE INTO sim_customer_tags VALUES (3, 1, 'ค้างชำระ', 'SHOP', NULL, '#FFF');
)sql");
  domain.routes.get(QStringLiteral("/kivra/customer-tag"), usableTags);
  domain.routes.put(QStringLiteral("/kivra/customer/{id}/tags"), setTags);
}

}  // namespace vantora::sim::routes
