/*
 * Keeps the simulator's data in one SQLite connection. Storage owns that connection, and its query
 * helpers each run a short-lived Statement that is prepared, bound, stepped and then read column
 * by column. Opening sets up the connection first and then looks at user_version: a database at 0
 * is filled either from the pages of an image or by writing schema and demo rows, one at 1 is used
 * as it stands. SQLite failures come back as return values, not exceptions.
 */
#include "simulator/core/storage.h"

#include "simulator/core/credentials.h"
#include "simulator/core/demo_shop.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace vantora::sim {

// ---- Statement

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  // With no connection the statement stays null and the error is set at once, so bind() does
  // nothing and next() and run() return false. The column readers do not check for this and need a
  // row from next() first.
  if (!db_) {
    error_ = QStringLiteral("database not open");
    return;
  }
  // The length -1 reads the text up to its terminating zero. The null last argument discards
  // anything after the first statement, so SQL with several statements has to go through
  // execScript().
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

// Finalising a null statement does nothing, so a failed prepare needs no check here.
Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, const SqlValue& value) {
  if (!stmt_) return *this;
  int rc = SQLITE_OK;
  switch (value.type()) {
    case SqlValue::Type::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case SqlValue::Type::Integer: rc = sqlite3_bind_int64(stmt_, index, value.integer()); break;
    case SqlValue::Type::Real: rc = sqlite3_bind_double(stmt_, index, value.real()); break;
    case SqlValue::Type::Text:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since a bound value may be a temporary that
      // is gone before the first step. The size counts UTF-8 bytes, not characters. A null QString
      // arrives here as empty text, not as NULL; only a Null value stores NULL.
      rc = sqlite3_bind_text(stmt_, index, value.text().constData(), static_cast<int>(value.text().size()),
                             SQLITE_TRANSIENT);
      break;
  }
  // A later successful bind does not clear the error, so one bad value keeps next() from ever
  // stepping the statement.
  if (rc != SQLITE_OK) error_ = QString::fromUtf8(sqlite3_errmsg(db_));
  return *this;
}

// Binds from parameter 1 upwards in list order. One value too many is an out-of-range error; a
// parameter left without a value stays NULL, as SQLite does not report it.
Statement& Statement::bindAll(std::initializer_list<SqlValue> values) {
  int index = 1;
  for (const SqlValue& value : values) bind(index++, value);
  return *this;
}

// Callers must stop at the first false: stepping a finished statement again makes SQLite start it
// over, which would repeat an INSERT.
bool Statement::next() {
  if (!stmt_ || !error_.isEmpty()) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = QString::fromUtf8(sqlite3_errmsg(db_));
  return false;
}

bool Statement::run() {
  while (next()) {
  }
  // next() returns false both at the end and on a failure; the error text tells the two apart.
  return stmt_ && error_.isEmpty();
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }
// Columns count from 0, while bind() counts from 1. A NULL reads as 0 through integer() and
// real(), so ask isNull() first where the difference matters.
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

QString Statement::text(int column) const {
  // The text must be fetched before its size: sqlite3_column_text may convert the value to UTF-8,
  // and sqlite3_column_bytes then gives the length of that form.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column)) : QString();
}

Json Statement::textOrNull(int column) const {
  return isNull(column) ? Json(nullptr) : Json(text(column).toStdString());
}

Json Statement::integerOrNull(int column) const {
  return isNull(column) ? Json(nullptr) : Json(static_cast<std::int64_t>(integer(column)));
}

Json Statement::rowJson() const {
  Json row = Json::object();
  for (int i = 0; i < columnCount(); ++i) {
    const std::string name = sqlite3_column_name(stmt_, i);
    // The type is that of the stored value, not of the column's declaration. Two result columns of
    // the same name share one key and the later one wins, so a join needs aliases.
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER: row[name] = static_cast<std::int64_t>(integer(i)); break;
      case SQLITE_FLOAT: row[name] = real(i); break;
      case SQLITE_NULL: row[name] = nullptr; break;
      default: row[name] = text(i).toStdString(); break;
    }
  }
  return row;
}

// ---- Storage

Storage::~Storage() { close(); }

void Storage::close() {
  // The v2 call accepts a connection with unfinalised statements and frees it when the last of
  // them goes. Clearing the pointer makes a second close() harmless.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

namespace {

// Copies every page of `from` into `to`; false (with SQLite's message) on a failure.
bool copyPages(sqlite3* from, sqlite3* to, QString* error) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  // A page count of -1 asks for all remaining pages in one step. The finish call below is needed
  // after a failed step too, since it releases the backup object.
  if (backup) sqlite3_backup_step(backup, -1);
  if (!backup || sqlite3_backup_finish(backup) != SQLITE_OK) {
    // The backup calls leave their error in the destination connection, not in the source.
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(to));
    return false;
  }
  return true;
}

}  // namespace

bool Storage::open(const QString& path, QString* error) { return open(path, error, nullptr); }

sqlite3* Storage::copy() const {
  sqlite3* memory = nullptr;
  if (!db_ || sqlite3_open(":memory:", &memory) != SQLITE_OK || !copyPages(db_, memory, nullptr)) {
    // sqlite3_open can hand back a connection even when it fails, so it is closed on each of these
    // paths; closing null does nothing.
    sqlite3_close(memory);
    return nullptr;
  }
  return memory;
}

bool Storage::open(const QString& path, QString* error, sqlite3* image) {
  // The previous connection goes first, so a failed open leaves the storage closed and not on its
  // old database.
  close();
  seeded_ = false;
  QString target = path.isEmpty() ? QStringLiteral(":memory:") : path;
  // SQLite creates a missing file but not its directory.
  if (!path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
  // NOMUTEX drops SQLite's lock around the connection, so two threads must not use it at the same
  // time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(target.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
    if (error) *error = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot open database");
    close();
    return false;
  }
  // Waits up to two seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 2000);
  QString failure;
  // A stand-in server: a commit must survive the process (a test may kill a client, never the machine),
  // not a power cut. The rollback journal with a full sync cost several milliseconds per statement, which
  // made every request of a test or a benchmark wait for the disk.
  if (!path.isEmpty() && (!execScript("PRAGMA journal_mode = WAL;", &failure) ||
                          !execScript("PRAGMA synchronous = NORMAL;", &failure))) {
    if (error) *error = failure;
    close();
    return false;
  }
  // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
  // made at each open and before BEGIN. The seed rows are therefore checked against their
  // REFERENCES too.
  if (!execScript("PRAGMA foreign_keys = ON;", &failure)) {
    if (error) *error = failure;
    close();
    return false;
  }
  // A new database reads 0 and a seeded one 1. The number is stored in the database itself, so a
  // page copy brings it along and the next open does not seed again.
  const std::optional<qint64> version = queryInteger("PRAGMA user_version");
  if (version.value_or(0) == 0 && image) {
    // The same first start again (tests start a simulator per case): its pages, not its inserts and
    // password digests once more.
    if (!copyPages(image, db_, &failure)) {
      if (error) *error = failure;
      close();
      return false;
    }
  } else if (version.value_or(0) == 0) {
    // First start: schema and demo shop in one transaction, so that a broken start leaves nothing half made.
    seeded_ = true;
    execScript("BEGIN IMMEDIATE;");
    // The version is set within the transaction, so mark and data stand or fall together: after a
    // rollback it is 0 again and the next open starts afresh.
    if (!createSchema(&failure) || !seedDemoShop(&failure) || !execScript("PRAGMA user_version = 1;", &failure)) {
      // Runs without `failure`, which so keeps the error that caused the rollback.
      execScript("ROLLBACK;");
      if (error) *error = failure;
      close();
      return false;
    }
    if (!execScript("COMMIT;", &failure)) {
      if (error) *error = failure;
      close();
      return false;
    }
  }
  return true;
}

// Runs all statements of the script in order and stops at the first error; what ran before it
// stays unless a transaction is rolled back. SQLite allocates the message, hence the sqlite3_free.
bool Storage::execScript(const char* sql, QString* error) {
  char* message = nullptr;
  if (!db_ || sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    lastError_ = message ? QString::fromUtf8(message) : QStringLiteral("database not open");
    if (error) *error = lastError_;
    sqlite3_free(message);
    return false;
  }
  return true;
}

int Storage::execute(const char* sql, std::initializer_list<SqlValue> params) {
  Statement statement(db_, sql);
  statement.bindAll(params);
  if (!statement.run()) {
    // A later success does not clear this text, so read it only right after a failure.
    lastError_ = statement.error();
    return -1;
  }
  // Counts the rows of the latest INSERT, UPDATE or DELETE. An UPDATE that matches nothing gives
  // 0, which is no error; only a negative result is.
  return sqlite3_changes(db_);
}

// Belongs to the connection's latest insert, so read it before the next one.
qint64 Storage::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

Json Storage::queryRows(const char* sql, std::initializer_list<SqlValue> params) {
  Statement statement(db_, sql);
  statement.bindAll(params);
  Json rows = Json::array();
  while (statement.next()) rows.push_back(statement.rowJson());
  if (!statement.error().isEmpty()) {
    lastError_ = statement.error();
    // Rows read before the error are dropped, so a caller does not mistake part of a result for
    // the whole.
    return Json::array();
  }
  return rows;
}

std::optional<Json> Storage::queryRow(const char* sql, std::initializer_list<SqlValue> params) {
  Statement statement(db_, sql);
  statement.bindAll(params);
  if (!statement.next()) {
    if (!statement.error().isEmpty()) lastError_ = statement.error();
    return std::nullopt;
  }
  return statement.rowJson();
}

std::optional<qint64> Storage::queryInteger(const char* sql, std::initializer_list<SqlValue> params) {
  Statement statement(db_, sql);
  statement.bindAll(params);
  // A NULL counts as no value: MAX(id) over an empty table returns one row holding NULL and gives
  // none here, not 0.
  if (!statement.next() || statement.isNull(0)) return std::nullopt;
  return statement.integer(0);
}

// The tables are created without IF NOT EXISTS, so this works only on a database that lacks them.
// open() skips it at version 1, so a table changed here does not reach files that already exist.
bool Storage::createSchema(QString* error) {
  // Booleans are INTEGER 0/1; prices and weights are REAL so that they come back as reals.
  return execScript(R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  manager_pin_hash TEXT,
  name TEXT NOT NULL,
  vanto_id INTEGER,
  vanto_name TEXT,
  email TEXT,
  tel TEXT,
  is_waste_bank INTEGER NOT NULL DEFAULT 0,
  is_pdpa INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE branches (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  name TEXT,
  bill_name TEXT,
  no TEXT,
  pricing_type TEXT,
  email TEXT,
  tax_id TEXT,
  tel TEXT,
  address TEXT,
  status TEXT,
  logo TEXT,
  active INTEGER NOT NULL DEFAULT 1,
  bottom_bill TEXT,
  enable_qc INTEGER NOT NULL DEFAULT 0,
  enable_qc_deduction INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE device_users (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  device TEXT,
  name TEXT NOT NULL,
  weighing_staff INTEGER NOT NULL DEFAULT 0,
  account_enable INTEGER NOT NULL DEFAULT 0,
  account_staff INTEGER NOT NULL DEFAULT 0,
  inventory_enable INTEGER NOT NULL DEFAULT 0,
  inventory_staff INTEGER NOT NULL DEFAULT 0,
  cashier_staff INTEGER NOT NULL DEFAULT 0,
  qc_staff INTEGER NOT NULL DEFAULT 0,
  advance_staff INTEGER NOT NULL DEFAULT 0,
  sale_staff INTEGER NOT NULL DEFAULT 0,
  approve_person TEXT
);
CREATE TABLE sessions (
  token_digest TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  device TEXT,
  device_name TEXT,
  app_version TEXT,
  fcm_token TEXT,
  created_at INTEGER NOT NULL
);
CREATE TABLE materials (
  id INTEGER PRIMARY KEY,
  branch_id INTEGER NOT NULL REFERENCES branches(id),
  code TEXT NOT NULL,
  name TEXT NOT NULL,
  unit TEXT NOT NULL,
  price REAL NOT NULL,
  category TEXT
);
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  code TEXT,
  name TEXT NOT NULL,
  tel TEXT,
  address TEXT,
  tax_id TEXT
);
CREATE TABLE cars (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  customer_id INTEGER REFERENCES customers(id),
  plate TEXT NOT NULL,
  province TEXT
);
)sql",
                    error);
}

bool Storage::seedDemoShop(QString* error) {
  bool ok = true;
  // After the first failure the remaining calls insert nothing, so `error` keeps the first
  // message. Rows must come after those they refer to: accounts, then branches and customers, then
  // materials and cars.
  auto run = [&](const char* sql, std::initializer_list<SqlValue> params) {
    if (ok && execute(sql, params) < 0) {
      ok = false;
      if (error) *error = lastError_;
    }
  };
  const char* addAccount =
      "INSERT INTO accounts (id, username, password_hash, manager_pin_hash, name, vanto_id, vanto_name, email, tel,"
      " is_waste_bank, is_pdpa, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // The ids are fixed because later rows name them. The last three values are is_waste_bank,
  // is_pdpa and is_deleted: account 1 has 0, 1, 0, account 2 is the deleted one with 0, 1, 1, and
  // account 3 has 1, 0, 0.
  run(addAccount, {1, demo::kUserName, hashSecret(QString::fromUtf8(demo::kPassword)),
                   hashSecret(QString::fromUtf8(demo::kManagerPin)), "ร้านรับซื้อของเก่า วันทอง", 4101,
                   "วันทองรีไซเคิล", "demo@shop.example", "021234567", false, true, false});
  run(addAccount, {2, demo::kDeletedUserName, hashSecret(QString::fromUtf8(demo::kDeletedPassword)), nullptr,
                   "ร้านที่ปิดไปแล้ว", 4102, "ปิดกิจการ", nullptr, nullptr, false, true, true});
  run(addAccount, {3, demo::kNoConsentUserName, hashSecret(QString::fromUtf8(demo::kNoConsentPassword)), nullptr,
                   "ร้านใหม่ รีไซเคิล", 4103, "ร้านใหม่", nullptr, nullptr, true, false, false});

  const char* addBranch =
      "INSERT INTO branches (id, account_id, name, bill_name, no, pricing_type, email, tax_id, tel, address, status,"
      " logo, active, bottom_bill, enable_qc, enable_qc_deduction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // The first two values are the branch's id and its account: branches 1 and 2 belong to account
  // 1, branch 3 to account 3, and the deleted account has none.
  run(addBranch, {1, 1, "สาขาหลัก", "วันทองรีไซเคิล สาขาหลัก", "00001", "GENERAL", "demo@shop.example",
                  "0105561234567", "021234567", "99/9 ถนนพหลโยธิน แขวงจตุจักร เขตจตุจักร กรุงเทพมหานคร 10900",
                  "ACTIVE", nullptr, true, "ขอบคุณที่ใช้บริการ", false, false});
  // The second branch prices by weight: under a material's minimum volume a line gets its low price.
  run(addBranch, {2, 1, "สาขาบางนา", "วันทองรีไซเคิล สาขาบางนา", "00002", "LOW_PRICE", nullptr, "0105561234567",
                  "027654321", "12 ถนนบางนา-ตราด เขตบางนา กรุงเทพมหานคร 10260", "ACTIVE", nullptr, true, nullptr,
                  true, true});
  run(addBranch, {3, 3, "สาขาเดียว", nullptr, "00001", "GENERAL", nullptr, nullptr, nullptr, nullptr, "ACTIVE",
                  nullptr, true, nullptr, false, false});

  const char* addDeviceUser =
      "INSERT INTO device_users (account_id, device, name, weighing_staff, account_enable, account_staff,"
      " inventory_enable, inventory_staff, cashier_staff, qc_staff, advance_staff, sale_staff, approve_person)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // A device user without a device serial works at any computer of the shop.
  run(addDeviceUser, {1, nullptr, demo::kDeviceUserName, true, true, true, true, true, true, true, true, true,
                      "สมหญิง รักงาน"});
  // Of the nine flags only weighing_staff and cashier_staff are set, against all nine for the user
  // above.
  run(addDeviceUser, {3, nullptr, "พนักงานร้านใหม่", true, false, false, false, false, true, false, false, false,
                      nullptr});

  const char* addMaterial =
      "INSERT INTO materials (branch_id, code, name, unit, price, category) VALUES (?, ?, ?, ?, ?, ?)";
  struct MaterialSeed {
    const char* code;
    const char* name;
    double price;
    const char* category;
  };
  const MaterialSeed materials[] = {
      {"CU01", "ทองแดงเส้นใหญ่", 285.0, "โลหะ"},    {"CU02", "ทองแดงช็อต", 262.5, "โลหะ"},
      {"BR01", "ทองเหลือง", 180.0, "โลหะ"},          {"AL01", "อะลูมิเนียมกระป๋อง", 52.5, "โลหะ"},
      {"FE01", "เหล็กหนา", 12.0, "โลหะ"},            {"FE02", "เหล็กบาง", 8.75, "โลหะ"},
      {"PA01", "กระดาษลัง", 4.25, "กระดาษ"},         {"PA02", "กระดาษขาวดำ", 6.5, "กระดาษ"},
      {"PL01", "ขวดพลาสติกใส (PET)", 9.75, "พลาสติก"}, {"GL01", "ขวดแก้วรวม", 1.0, "แก้ว"},
  };
  // Ten materials for two branches make 20 rows, numbered by SQLite. CU01 costs 285.0 in branch 1
  // and 284.5 in branch 2; GL01 falls from 1.0 to 0.5, so a price under 0.5 in the list would turn
  // negative there.
  for (const qint64 branch : {qint64(1), qint64(2)}) {
    for (const MaterialSeed& m : materials) {
      // The second branch pays a little less, so that per-branch prices can be told apart.
      run(addMaterial, {branch, m.code, m.name, "กก.", branch == 1 ? m.price : m.price - 0.5, m.category});
    }
  }

  const char* addCustomer = "INSERT INTO customers (id, account_id, code, name, tel, address, tax_id) VALUES (?, ?, ?, ?, ?, ?, ?)";
  run(addCustomer, {1, 1, "C0001", "นายสมศักดิ์ เก็บของ", "0812345678", "15 ซอยลาดพร้าว 101 กรุงเทพมหานคร", nullptr});
  run(addCustomer, {2, 1, "C0002", "นางสาวมาลี ขายดี", "0898765432", "8 หมู่ 3 ตำบลบางพลี สมุทรปราการ", nullptr});
  run(addCustomer, {3, 1, "C0003", "บริษัท รีไซเคิลไทย จำกัด", "020001111", "1 นิคมอุตสาหกรรมบางปู สมุทรปราการ",
                    "0105559876543"});

  const char* addCar = "INSERT INTO cars (account_id, customer_id, plate, province) VALUES (?, ?, ?, ?)";
  run(addCar, {1, 1, "1กข 1234", "กรุงเทพมหานคร"});
  run(addCar, {1, 3, "70-1234", "สมุทรปราการ"});
  // A car may stand without a customer, as customer_id allows NULL.
  run(addCar, {1, nullptr, "2ขค 5678", "นนทบุรี"});
  return ok;
}

}  // namespace vantora::sim
