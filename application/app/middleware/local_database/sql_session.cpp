/*
 * Runs SQL on a SQLite handle that it is given and does not close. execute and query ask statement
 * for a prepared statement, which is looked up by its SQL text or prepared and kept, then bound to
 * the arguments; they step it, and a StatementUse resets it on the way out. insert, update, remove
 * and the schema and version helpers build their text and go through these two. SQLite failures
 * there become SqlError through fail. Kept statements must be released before the handle is
 * closed.
 */
#include "app/middleware/local_database/sql_session.h"

#include <sqlite3.h>

#include <memory>

namespace vantora {

QString quoteSqlIdentifier(const QString& name) {
  QString escaped = name;
  // Doubling comes before wrapping, or the outer quotes would be doubled as well: a"b becomes
  // "a""b".
  escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace {

[[noreturn]] void fail(sqlite3* db, const QString& what) {
  // Message and code belong to the latest call on the handle, so this must run before any other
  // SQLite call. The mask keeps the primary code: 266, an extended read error, becomes 10,
  // SQLITE_IOERR.
  throw SqlError((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString(),
                 sqlite3_errcode(db) & 0xff);
}

// Enough for every fixed statement of a database; texts built per call (IN lists of any length) may
// push the older ones out.
constexpr size_t kKeptStatements = 64;

// Values are bound without a copy: `arguments` and `texts` (which receives the UTF-8 form of each text)
// outlive the statement's run, and the bindings are cleared when it ends (StatementUse).
void bindAll(sqlite3* db, sqlite3_stmt* raw, const QString& sql, const SqlArguments& arguments,
             std::vector<QByteArray>& texts) {
  // SQLite would read an unbound placeholder as NULL without complaint, so a count mismatch is
  // refused up front.
  if (sqlite3_bind_parameter_count(raw) != static_cast<int>(arguments.size())) {
    throw SqlError(QStringLiteral("'%1' takes %2 values, %3 given")
                       .arg(sql)
                       .arg(sqlite3_bind_parameter_count(raw))
                       .arg(arguments.size())
                       .toStdString());
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const SqlValue& v = arguments[i];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) {
      rc = sqlite3_bind_null(raw, index);
    } else if (const auto* n = std::get_if<qint64>(&v)) {
      rc = sqlite3_bind_int64(raw, index, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(raw, index, *d);
    } else if (const auto* s = std::get_if<QString>(&v)) {
      const QByteArray& utf8 = texts.emplace_back(s->toUtf8());
      rc = sqlite3_bind_text64(raw, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                               SQLITE_STATIC, SQLITE_UTF8);
    } else if (const auto* b = std::get_if<QByteArray>(&v)) {
      // An empty blob stays a blob (a null pointer would bind NULL).
      rc = b->isEmpty() ? sqlite3_bind_zeroblob(raw, index, 0)
                        : sqlite3_bind_blob64(raw, index, b->constData(), static_cast<sqlite3_uint64>(b->size()),
                                              SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) fail(db, QStringLiteral("bind value %1 of '%2'").arg(index).arg(sql));
  }
}

// Leaves a kept statement reset with its values cleared, however the step loop ended.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    // The reset ends the statement's hold on its read snapshot or lock; its return value merely
    // repeats a step error already reported.
    sqlite3_reset(s_);
    // Reset alone keeps the bindings, which would then point into texts and arguments that are
    // about to be freed.
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

SqlValue columnValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      return SqlValue{static_cast<qint64>(sqlite3_column_int64(s, column))};
    case SQLITE_FLOAT:
      return SqlValue{sqlite3_column_double(s, column)};
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      // The byte count is asked after the text call, so it measures the UTF-8 form; passing it
      // keeps embedded zero characters.
      return SqlValue{QString::fromUtf8(text, sqlite3_column_bytes(s, column))};
    }
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(s, column);
      const int size = sqlite3_column_bytes(s, column);
      return SqlValue{size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray("")};
    }
    default:
      return SqlValue{};
  }
}

QString joinedPlaceholders(size_t count) {
  QStringList marks;
  for (size_t i = 0; i < count; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1Char(','));
}

}  // namespace

void SqlSession::StatementDeleter::operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }

SqlSession::~SqlSession() { releaseStatements(); }

void SqlSession::releaseStatements() noexcept { statements_.clear(); }

sqlite3_stmt* SqlSession::statement(const QString& sql, const SqlArguments& arguments,
                                    std::vector<QByteArray>& texts) {
  if (handle_ == nullptr) throw SqlError("database is not open");
  // The exact text is the key: calls that differ only in bound values share a statement, while
  // other spacing prepares a new one.
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle_, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
      fail(handle_, QStringLiteral("prepare '%1'").arg(sql));
    }
    Statement prepared(raw);
    // Blank or comment-only text prepares successfully but yields a null statement.
    if (!prepared) throw SqlError(("empty statement: " + sql).toStdString());
    // One statement per call: nothing may ride along behind it.
    if (tail != nullptr && !QByteArray(tail).trimmed().isEmpty()) {
      // A trailing semicolon or blanks pass; SELECT 1; SELECT 2 leaves the second part in tail and
      // is refused.
      throw SqlError(("more than one statement: " + sql).toStdString());
    }
    // The whole set is dropped at once: the 65th distinct text finalizes the 64 kept and starts
    // anew. None of them is in the middle of a run, since execute and query finish theirs before
    // returning.
    if (statements_.size() >= kKeptStatements) statements_.clear();
    found = statements_.emplace(sql, std::move(prepared)).first;
  }
  sqlite3_stmt* raw = found->second.get();
  try {
    texts.reserve(arguments.size());  // no reallocation: bound texts must stay where they are
    bindAll(handle_, raw, sql, arguments, texts);
  } catch (...) {
    // No StatementUse exists yet when binding fails, so the values bound so far are cleared here.
    sqlite3_clear_bindings(raw);
    throw;
  }
  return raw;
}

int SqlSession::execute(const QString& sql, const SqlArguments& arguments) {
  std::vector<QByteArray> texts;  // before the use: the bindings are cleared while the texts still exist
  StatementUse s(statement(sql, arguments, texts));
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(handle_, QStringLiteral("run '%1'").arg(sql));
  return sqlite3_changes(handle_);
}

std::vector<SqlRow> SqlSession::query(const QString& sql, const SqlArguments& arguments) {
  std::vector<QByteArray> texts;
  StatementUse s(statement(sql, arguments, texts));
  const int columns = sqlite3_column_count(s.get());
  QStringList names;
  // Values are later fetched by these names, so a computed column needs an alias, as next in
  // DocumentTransaction::put.
  for (int c = 0; c < columns; ++c) names << QString::fromUtf8(sqlite3_column_name(s.get(), c));
  std::vector<SqlRow> rows;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    SqlRow row;
    for (int c = 0; c < columns; ++c) row.insert(names[c], columnValue(s.get(), c));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) fail(handle_, QStringLiteral("query '%1'").arg(sql));
  return rows;
}

qint64 SqlSession::insert(const QString& table, const SqlFields& fields) {
  QStringList names;
  SqlArguments values;
  for (const auto& [name, value] : fields) {
    names << quoteSqlIdentifier(name);
    values.push_back(value);
  }
  // SQLite accepts no empty column list, so a row without fields takes DEFAULT VALUES.
  const QString sql = fields.empty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteSqlIdentifier(table))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteSqlIdentifier(table), names.join(QLatin1Char(',')),
                                     joinedPlaceholders(values.size()));
  execute(sql, values);
  // Inserts into a WITHOUT ROWID table do not set this value, so it has meaning only for tables
  // with row ids.
  return sqlite3_last_insert_rowid(handle_);
}

int SqlSession::update(const QString& table, const SqlFields& fields, const QString& where,
                       const SqlArguments& arguments) {
  if (fields.empty()) throw SqlError(("nothing to update in " + table).toStdString());
  QStringList sets;
  SqlArguments values;
  for (const auto& [name, value] : fields) {
    sets << quoteSqlIdentifier(name) + QStringLiteral(" = ?");
    values.push_back(value);
  }
  // Placeholders are filled left to right: with two fields and one condition argument, the fields
  // take 1 and 2 and the condition takes 3.
  values.insert(values.end(), arguments.begin(), arguments.end());
  return execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteSqlIdentifier(table), sets.join(QLatin1Char(',')), where),
                 values);
}

int SqlSession::remove(const QString& table, const QString& where, const SqlArguments& arguments) {
  // A blank condition leaves WHERE without an expression and SQLite rejects it, so a full delete
  // needs an explicit true condition.
  return execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteSqlIdentifier(table), where), arguments);
}

QStringList SqlSession::tableColumns(const QString& table) {
  // table_info as a table-valued function takes the name as a bound value.
  QStringList columns;
  for (const SqlRow& row : query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table})) {
    if (auto name = sqlText(row, QStringLiteral("name"))) columns << *name;
  }
  return columns;
}

bool SqlSession::tableExists(const QString& table) {
  return !query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name = ?"),
                {QStringLiteral("table"), table})
              .empty();
}

int SqlSession::userVersion() {
  const auto rows = query(QStringLiteral("PRAGMA user_version"));
  if (rows.empty()) return 0;
  return static_cast<int>(sqlInteger(rows.front(), QStringLiteral("user_version")).value_or(0));
}

void SqlSession::setUserVersion(int version) {
  // PRAGMA takes no bound values; the number is ours, not data.
  execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool SqlError::isDiskFull() const { return code_ == SQLITE_FULL; }

bool SqlSession::checkpointTruncate() {
  const auto rows = query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  // The busy column is 0 when the checkpoint was not blocked; a missing value counts as blocked.
  return !rows.empty() && sqlInteger(rows.front(), QStringLiteral("busy")).value_or(1) == 0;
}

qint64 SqlSession::totalChanges() const { return handle_ ? sqlite3_total_changes64(handle_) : 0; }

qint64 SqlSession::dataVersion() {
  const auto rows = query(QStringLiteral("PRAGMA data_version"));
  if (rows.empty()) throw SqlError("no data_version");
  // The number has meaning only when compared with an earlier one from this same connection.
  return sqlInteger(rows.front(), QStringLiteral("data_version")).value_or(0);
}

void SqlSession::rollback() noexcept {
  // Autocommit is 0 while a transaction is open. Some errors, a full disk among them, may already
  // have made SQLite roll back, and a second ROLLBACK would itself fail. The result is ignored, so
  // the original exception is the one that reaches the caller.
  if (handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0) {
    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace vantora
