#pragma once
// The simulator's SQLite store through SQLite's C interface. Every value reaches SQL as a bound
// parameter; statements are finalised when their wrapper goes.
#include "simulator/core/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vantora::sim {

// One bound value: null, integer, real or text. Booleans bind as 0/1.
class SqlValue {
 public:
  enum class Type { Null, Integer, Real, Text };
  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(int v) : type_(Type::Integer), integer_(v) {}
  SqlValue(qint64 v) : type_(Type::Integer), integer_(v) {}
  SqlValue(bool v) : type_(Type::Integer), integer_(v ? 1 : 0) {}
  SqlValue(double v) : type_(Type::Real), real_(v) {}
  SqlValue(const QString& v) : type_(Type::Text), text_(v.toUtf8()) {}
  SqlValue(const char* v) : type_(Type::Text), text_(v) {}
  SqlValue(const QByteArray& v) : type_(Type::Text), text_(v) {}
  template <typename T>
  SqlValue(const std::optional<T>& v) {
    if (v) *this = SqlValue(*v);
  }

  Type type() const { return type_; }
  qint64 integer() const { return integer_; }
  double real() const { return real_; }
  const QByteArray& text() const { return text_; }

 private:
  Type type_ = Type::Null;
  qint64 integer_ = 0;
  double real_ = 0;
  QByteArray text_;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool valid() const { return stmt_ != nullptr; }
  Statement& bind(int index, const SqlValue& value);  // 1-based, as SQLite counts
  Statement& bindAll(std::initializer_list<SqlValue> values);
  // Steps once: true while a row is there; false at the end or on an error (see error()).
  bool next();
  bool run();  // steps to the end; false on an error
  const QString& error() const { return error_; }

  int columnCount() const;
  bool isNull(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  QString text(int column) const;
  // A column as a JSON text or integer, null where the column is NULL.
  Json textOrNull(int column) const;
  Json integerOrNull(int column) const;
  // The row as an ordered object: INTEGER -> integer, REAL -> real, TEXT -> text, NULL -> null.
  Json rowJson() const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  QString error_;
};

class Storage {
 public:
  Storage() = default;
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Opens (creating when absent) the file; creates the schema and seeds the demo shop on first start.
  // An empty path opens a private in-memory database.
  bool open(const QString& path, QString* error = nullptr);
  // As open(path), but a new database is made as a page copy of `image` (an open database that an earlier
  // first start made) instead of its schema and demo shop being written again.
  bool open(const QString& path, QString* error, sqlite3* image);
  // Whether the last open wrote the schema and the demo shop itself (a new database, no image).
  bool seeded() const { return seeded_; }
  // A private in-memory copy of the open database, or null; the caller closes it (sqlite3_close).
  sqlite3* copy() const;
  void close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs SQL without parameters (schema statements only); false on an error.
  bool execScript(const char* sql, QString* error = nullptr);
  // One statement with parameters; the number of rows changed, or -1 on an error.
  int execute(const char* sql, std::initializer_list<SqlValue> params = {});
  qint64 lastInsertId() const;
  // Rows as an array of objects (see Statement::rowJson); an empty array on an error.
  Json queryRows(const char* sql, std::initializer_list<SqlValue> params = {});
  // The first row, or none.
  std::optional<Json> queryRow(const char* sql, std::initializer_list<SqlValue> params = {});
  // The first column of the first row as an integer, or none.
  std::optional<qint64> queryInteger(const char* sql, std::initializer_list<SqlValue> params = {});

  const QString& lastError() const { return lastError_; }

 private:
  bool createSchema(QString* error);
  bool seedDemoShop(QString* error);

  sqlite3* db_ = nullptr;
  bool seeded_ = false;
  QString lastError_;
};

}  // namespace vantora::sim
