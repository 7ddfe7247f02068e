#pragma once
// What the record routes (customers, cars, bills) share: rows written as JSON objects through a table
// of keys and kinds, whole numbers read from query texts, and the page object of a paged search.
#include "simulator/core/storage.h"

#include <QString>

#include <initializer_list>

namespace vantora::sim {

enum class ColumnKind { Integer, Real, Text, Flag };

struct ColumnKey {
  const char* key;
  ColumnKind kind;
};

// Columns `first`, `first + 1`, ... of the row under `keys`, in order; a NULL column is null. A Flag is
// an integer column written as true or false; a Real is written as a real even when SQLite kept it whole.
void writeColumns(Json& object, const Statement& row, std::initializer_list<ColumnKey> keys, int first = 0);
Json rowObject(const Statement& row, std::initializer_list<ColumnKey> keys, int first = 0);

// Decimal text to a whole number; false when it is not one.
bool parseWholeNumber(const QString& text, qint64* value);

// A paged search's answer: "content", "pageable", "totalPages", "last", "totalElements", "sort",
// "numberOfElements", "first", "size", "number", "empty" (pages count from 0).
Json pageObject(Json content, qint64 page, qint64 size, qint64 total);

}  // namespace vantora::sim
