#pragma once
// Plain SQLite access for tests: builds old files and looks at what the queue left on disk, past the
// code under test.
#include <sqlite3.h>

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantora::test {

class RawSqlite {
 public:
  explicit RawSqlite(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      throw std::runtime_error("cannot open " + path.toStdString());
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawSqlite() { sqlite3_close_v2(db_); }
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;

  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(sql + ": " + message);
    }
  }

  // Every value as text; NULL as nullopt.
  using Row = std::vector<std::optional<std::string>>;
  std::vector<Row> rows(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    std::vector<Row> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        }
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return out;
  }

  long long integer(const std::string& sql) {
    const auto r = rows(sql);
    if (r.empty() || r.front().empty() || !r.front().front()) throw std::runtime_error("no value: " + sql);
    return std::stoll(*r.front().front());
  }

  // "name TYPE notnull pk" per column, in order.
  std::vector<std::string> tableInfo(const std::string& table) {
    std::vector<std::string> out;
    for (const Row& r : rows("PRAGMA table_info('" + table + "')")) {
      out.push_back(*r[1] + " " + r[2].value_or("") + " " + *r[3] + " " + *r[5]);
    }
    return out;
  }

  // The whole content of a table as text, for before/after comparisons.
  std::string dump(const std::string& table) {
    std::string text;
    for (const Row& r : rows("SELECT * FROM " + table + " ORDER BY rowid")) {
      for (const auto& v : r) text += (v ? *v : std::string("<null>")) + "|";
      text += "\n";
    }
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace vantora::test
