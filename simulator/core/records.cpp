/*
 * Turns database rows and page figures into JSON for the record routes. The caller lists keys in
 * the order of its selected columns, writeColumns fills an object from them, and pageObject wraps
 * the collected rows. Keys and columns are matched by position alone, so a SELECT and its key list
 * must change together.
 */
#include "simulator/core/records.h"

#include <nlohmann/json.hpp>

namespace vantora::sim {

void writeColumns(Json& object, const Statement& row, std::initializer_list<ColumnKey> keys, int first) {
  int column = first;
  for (const ColumnKey& key : keys) {
    if (row.isNull(column)) {
      object[key.key] = nullptr;
    } else {
      switch (key.kind) {
        case ColumnKind::Integer: object[key.key] = static_cast<std::int64_t>(row.integer(column)); break;
        case ColumnKind::Real: object[key.key] = row.real(column); break;
        case ColumnKind::Text: object[key.key] = row.text(column).toStdString(); break;
        case ColumnKind::Flag: object[key.key] = row.integer(column) != 0; break;
      }
    }
    // Advances for NULL columns too, otherwise later keys would read their neighbour's value.
    ++column;
  }
}

Json rowObject(const Statement& row, std::initializer_list<ColumnKey> keys, int first) {
  Json object = Json::object();
  writeColumns(object, row, keys, first);
  return object;
}

bool parseWholeNumber(const QString& text, qint64* value) {
  // Text that is no number, or overflows 64 bits, leaves 0 in value rather than its earlier
  // content.
  bool ok = false;
  *value = text.toLongLong(&ok);
  return ok;
}

Json pageObject(Json content, qint64 page, qint64 size, qint64 total) {
  // Rounds up: 21 rows at size 10 give 30 / 10 = 3 pages, 20 rows give 29 / 10 = 2.
  const qint64 pages = size > 0 ? (total + size - 1) / size : 0;
  // Taken before content is moved into body below.
  const auto count = static_cast<std::int64_t>(content.size());
  Json sort = Json::object();
  sort["sorted"] = false;
  sort["unsorted"] = true;
  sort["empty"] = true;
  Json pageable = Json::object();
  pageable["sort"] = sort;
  pageable["pageSize"] = static_cast<std::int64_t>(size);
  pageable["pageNumber"] = static_cast<std::int64_t>(page);
  pageable["offset"] = static_cast<std::int64_t>(page * size);
  pageable["paged"] = true;
  pageable["unpaged"] = false;
  Json body = Json::object();
  body["content"] = std::move(content);
  body["pageable"] = std::move(pageable);
  body["totalPages"] = static_cast<std::int64_t>(pages);
  body["last"] = page + 1 >= pages;
  body["totalElements"] = static_cast<std::int64_t>(total);
  body["sort"] = std::move(sort);
  body["numberOfElements"] = count;
  body["first"] = page == 0;
  body["size"] = static_cast<std::int64_t>(size);
  body["number"] = static_cast<std::int64_t>(page);
  body["empty"] = count == 0;
  return body;
}

}  // namespace vantora::sim
