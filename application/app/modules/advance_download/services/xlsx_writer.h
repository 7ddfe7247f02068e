#pragma once
// A one-sheet XLSX workbook written row by row straight into a file (libxlsxwriter in constant-memory
// mode: a row's cells go out before the next row starts, so memory stays flat whatever the row count).
// Rows must be written in order; within a row the heights and merges come before its cells.
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vantora {

struct XlsxStyle {
  enum class Align { None, Left, Center, Right };
  bool bold = false;
  std::optional<std::uint32_t> fontColor;  // 0xRRGGBB
  std::optional<std::uint32_t> fill;
  Align horizontal = Align::None;
  bool verticalCenter = false;
  bool border = false;  // thin on every side
  bool wrap = false;
};

class XlsxWriter {
 public:
  using Format = lxw_format*;  // made by format(); lives as long as the writer

  // `path` is created (or replaced) when the workbook closes; the temporary files go to the system's
  // temporary folder.
  explicit XlsxWriter(const QString& path);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // The one worksheet; false when the name is refused (longer than 31 characters, a forbidden sign).
  bool addSheet(const QString& name);
  Format format(const XlsxStyle& style);

  void setColumnWidth(int firstColumn, int lastColumn, double width);
  void setRowHeight(int row, double height, Format format = nullptr);
  // 0-based row and column.
  void text(int row, int column, const QString& value, Format format = nullptr);
  void text(int row, int column, const char* utf8, Format format = nullptr);
  void merge(int row, int firstColumn, int lastColumn, const QString& value, Format format = nullptr);

  // Writes the file. False with the reason when anything failed on the way.
  bool close(QString* error);

 private:
  void fail(int code);

  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  QByteArray tmpdir_;
  int firstError_ = 0;
  bool closed_ = false;
};

// The column width that shows `text` whole: its longest line in characters as a spreadsheet counts
// them (Thai marks above and below a letter take no place of their own).
double xlsxTextWidth(const QString& text);

}  // namespace vantora
