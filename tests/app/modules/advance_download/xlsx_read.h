#pragma once
// A workbook as a standard reader (python3-openpyxl) sees it: read_xlsx.py beside this file (its path
// given by the build as VANTORA_XLSX_READER) prints it as JSON. The tests check cell values and styles
// through it, never through our own writer.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "app/core/json.h"

namespace vantora::test {

struct XlsxRead {
  Json book;
  std::string sheet() const { return book["sheets"][0].get<std::string>(); }
  bool has(const char* cell) const { return book["cells"].contains(cell); }
  QString text(const char* cell) const {
    return has(cell) ? QString::fromStdString(book["cells"][cell]["text"].get<std::string>()) : QStringLiteral("<empty>");
  }
  const Json& style(const char* cell) const { return book["cells"][cell]; }
  double width(const char* column) const {
    return book["widths"].contains(column) ? book["widths"][column].get<double>() : -1.0;
  }
  bool merged(const char* range) const {
    for (const Json& r : book["merges"])
      if (r.get<std::string>() == range) return true;
    return false;
  }
};

inline std::optional<XlsxRead> readXlsx(const QString& path) {
  // Debian's interpreter, which python3-openpyxl serves (another one on the path may lack it).
  const QString debian = QStringLiteral("/usr/bin/python3");
  const QString python = QFileInfo::exists(debian) ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
  const QString script = QStringLiteral(VANTORA_XLSX_READER);
  QProcess p;
  p.start(python, {script, path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "read_xlsx.py failed: " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  std::optional<Json> json = parseJson(p.readAllStandardOutput());
  if (!json) {
    ADD_FAILURE() << "read_xlsx.py printed no JSON";
    return std::nullopt;
  }
  return XlsxRead{std::move(*json)};
}

}  // namespace vantora::test
