#include "app/modules/advance_download/services/xlsx_writer.h"

#include <QDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace vantora {

namespace {

uint8_t alignOf(XlsxStyle::Align a) {
  switch (a) {
    case XlsxStyle::Align::Left: return LXW_ALIGN_LEFT;
    case XlsxStyle::Align::Center: return LXW_ALIGN_CENTER;
    case XlsxStyle::Align::Right: return LXW_ALIGN_RIGHT;
    case XlsxStyle::Align::None: break;
  }
  return LXW_ALIGN_NONE;
}

// Thai vowel and tone marks written above or below the letter before them.
bool combining(char16_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }

}  // namespace

XlsxWriter::XlsxWriter(const QString& path) : tmpdir_(QDir::tempPath().toLocal8Bit()) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  workbook_ = workbook_new_opt(path.toLocal8Bit().constData(), &options);
  if (!workbook_) firstError_ = LXW_ERROR_CREATING_XLSX_FILE;
}

XlsxWriter::~XlsxWriter() {
  if (workbook_ && !closed_) workbook_close(workbook_);
}

void XlsxWriter::fail(int code) {
  if (code != LXW_NO_ERROR && firstError_ == 0) firstError_ = code;
}

bool XlsxWriter::addSheet(const QString& name) {
  if (!workbook_) return false;
  const QByteArray utf8 = name.toUtf8();
  if (workbook_validate_sheet_name(workbook_, utf8.constData()) != LXW_NO_ERROR) return false;
  sheet_ = workbook_add_worksheet(workbook_, utf8.constData());
  return sheet_ != nullptr;
}

XlsxWriter::Format XlsxWriter::format(const XlsxStyle& s) {
  if (!workbook_) return nullptr;
  lxw_format* f = workbook_add_format(workbook_);
  if (!f) return nullptr;
  if (s.bold) format_set_bold(f);
  if (s.fontColor) format_set_font_color(f, static_cast<lxw_color_t>(*s.fontColor));
  if (s.fill) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, static_cast<lxw_color_t>(*s.fill));
  }
  if (s.horizontal != XlsxStyle::Align::None) format_set_align(f, alignOf(s.horizontal));
  if (s.verticalCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.border) format_set_border(f, LXW_BORDER_THIN);
  if (s.wrap) format_set_text_wrap(f);
  return f;
}

void XlsxWriter::setColumnWidth(int firstColumn, int lastColumn, double width) {
  if (sheet_) fail(worksheet_set_column(sheet_, static_cast<lxw_col_t>(firstColumn), static_cast<lxw_col_t>(lastColumn), width, nullptr));
}

void XlsxWriter::setRowHeight(int row, double height, Format format) {
  if (sheet_) fail(worksheet_set_row(sheet_, static_cast<lxw_row_t>(row), height, format));
}

void XlsxWriter::text(int row, int column, const char* utf8, Format format) {
  if (sheet_) fail(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8, format));
}

void XlsxWriter::text(int row, int column, const QString& value, Format format) {
  const QByteArray utf8 = value.toUtf8();
  text(row, column, utf8.constData(), format);
}

void XlsxWriter::merge(int row, int firstColumn, int lastColumn, const QString& value, Format format) {
  if (!sheet_) return;
  const QByteArray utf8 = value.toUtf8();
  fail(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(firstColumn),
                             static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(lastColumn), utf8.constData(), format));
}

bool XlsxWriter::close(QString* error) {
  if (closed_) return false;
  closed_ = true;
  if (!workbook_) {
    if (error) *error = QStringLiteral("the workbook could not be created");
    return false;
  }
  if (!sheet_) fail(LXW_ERROR_NULL_PARAMETER_IGNORED);
  const lxw_error closing = workbook_close(workbook_);
  workbook_ = nullptr;
  fail(closing);
  if (firstError_ != 0 && error) *error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(firstError_)));
  return firstError_ == 0;
}

double xlsxTextWidth(const QString& text) {
  qsizetype longest = 0, current = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      longest = std::max(longest, current);
      current = 0;
    } else if (!combining(c.unicode())) {
      ++current;
    }
  }
  return static_cast<double>(std::max(longest, current));
}

}  // namespace vantora
