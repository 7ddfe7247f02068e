#pragma once
// The statements of one open SQLite handle. Used only on the database's own background thread; every
// failure is raised as SqlError. Every value is bound as a parameter; identifiers (tables, columns) come
// from our own code and are quoted.
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

#include "app/middleware/local_database/sql_value.h"

struct sqlite3;

namespace vantora {

class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "name" -> "\"name\"", with embedded double quotes doubled.
QString quoteSqlIdentifier(const QString& name);

class SqlSession {
 public:
  explicit SqlSession(sqlite3* handle) : handle_(handle) {}
  sqlite3* handle() const { return handle_; }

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

 private:
  void rollback() noexcept;
  sqlite3* handle_;
};

}  // namespace vantora
