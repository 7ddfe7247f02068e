#pragma once
// The statements of one open SQLite handle. Used only on the database's own background thread; every
// failure is raised as SqlError. Every value is bound as a parameter; identifiers (tables, columns) come
// from our own code and are quoted.
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "app/middleware/local_database/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vantora {

class SqlError : public std::runtime_error {
 public:
  explicit SqlError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  explicit SqlError(const char* what, int code = 0) : std::runtime_error(what), code_(code) {}
  // SQLite's primary result code of the failure; 0 when the failure is not SQLite's own.
  int code() const { return code_; }
  // The file system had no room for the write (the write rolled back).
  bool isDiskFull() const;

 private:
  int code_;
};

// "name" -> "\"name\"", with embedded double quotes doubled.
QString quoteSqlIdentifier(const QString& name);

// Statements are prepared once per connection and kept (a bounded number of them), so that the rows of
// a bill do not each pay for parsing and planning the same SQL again.
class SqlSession {
 public:
  explicit SqlSession(sqlite3* handle) : handle_(handle) {}
  ~SqlSession();
  SqlSession(const SqlSession&) = delete;
  SqlSession& operator=(const SqlSession&) = delete;
  sqlite3* handle() const { return handle_; }
  // Finalizes the kept statements; the handle can be closed then.
  void releaseStatements() noexcept;

  // Runs one statement to its end and gives the number of rows it changed.
  int execute(const QString& sql, const SqlArguments& arguments = {});
  std::vector<SqlRow> query(const QString& sql, const SqlArguments& arguments = {});

  // The row id of the new row.
  qint64 insert(const QString& table, const SqlFields& fields);
  // The number of changed rows. `where` holds "?" placeholders for `arguments`.
  int update(const QString& table, const SqlFields& fields, const QString& where, const SqlArguments& arguments);
  int remove(const QString& table, const QString& where, const SqlArguments& arguments);

  // Runs `body` between BEGIN IMMEDIATE and COMMIT; any error rolls everything back and is rethrown.
  template <class F>
  auto transaction(F&& body) -> decltype(body()) {
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        execute(QStringLiteral("COMMIT"));
      } else {
        auto result = body();
        execute(QStringLiteral("COMMIT"));
        return result;
      }
    } catch (...) {
      rollback();
      throw;
    }
  }

  // Column names of a table in their order (PRAGMA table_info); empty when the table does not exist.
  QStringList tableColumns(const QString& table);
  bool tableExists(const QString& table);
  int userVersion();
  void setUserVersion(int version);
  // Copies the write-ahead log into the database file and cuts the log back to nothing. False when a
  // reader kept part of it; raises SqlError when the copy failed.
  bool checkpointTruncate();

  // Rows changed by this connection since it opened, and the number that changes whenever another
  // connection commits: together they tell whether a figure read earlier still holds.
  qint64 totalChanges() const;
  qint64 dataVersion();

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const noexcept;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
  // The kept statement for `sql`, reset and bound to `arguments`.
  sqlite3_stmt* statement(const QString& sql, const SqlArguments& arguments, std::vector<QByteArray>& texts);
  void rollback() noexcept;
  sqlite3* handle_;
  struct TextHash {
    size_t operator()(const QString& text) const noexcept { return qHash(text); }
  };
  std::unordered_map<QString, Statement, TextHash> statements_;
};

}  // namespace vantora
