/*
 * Builds an XLSX workbook with one worksheet by calling libxlsxwriter through function pointers
 * that are looked up at run time. The constructor opens the workbook, addSheet() makes the sheet,
 * the row, column, text and merge calls fill it, and close() finishes the file and tells whether
 * it worked. The filling calls return nothing: without a sheet they do nothing, and the code the
 * library gives back goes to fail(), which keeps the first failure for close() to report. A
 * library that cannot be loaded surfaces the same way, as a writer without a workbook.
 */
#include "app/modules/advance_download/services/xlsx_writer.h"

#include <QDir>
#include <QLibrary>

#include <xlsxwriter.h>

#include <algorithm>
#include <type_traits>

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

// libxlsxwriter (with its zip and XML writers) is opened with the first workbook, not linked: the start
// and the screens without a spreadsheet do not load it.
struct XlsxLibrary {
  // The pointer types are taken from the declarations in xlsxwriter.h, and decltype does not
  // evaluate its operand, so naming the functions here creates no link dependency. An entry added
  // here also needs its resolve() line in lxw(), or it stays null.
  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::workbook_validate_sheet_name) workbook_validate_sheet_name = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::format_set_font_color) format_set_font_color = nullptr;
  decltype(&::format_set_pattern) format_set_pattern = nullptr;
  decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
  decltype(&::format_set_align) format_set_align = nullptr;
  decltype(&::format_set_border) format_set_border = nullptr;
  decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_set_row) worksheet_set_row = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
  decltype(&::lxw_strerror) lxw_strerror = nullptr;
  QString error;  // empty when every entry was found
};

// The static is initialised on the first call, once even with several threads, and its outcome is
// kept: a failed load is not tried again while the process runs. The pointers may be used only
// when error is empty; the constructor checks that, and a non-null workbook_ or sheet_ stands for
// the check afterwards.
const XlsxLibrary& lxw() {
  static const XlsxLibrary library = [] {
    XlsxLibrary lib;
    // LXW_SOVERSION comes from the same header as the pointer types, so the library asked for is
    // the one they describe.
    static QLibrary file(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
    if (!file.load()) {
      lib.error = QStringLiteral("libxlsxwriter cannot be loaded: ") + file.errorString();
      return lib;
    }
    const auto resolve = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
      // The first missing name is the one reported; a single missing entry is enough to keep the
      // constructor from creating a workbook.
      if (!function && lib.error.isEmpty()) lib.error = QStringLiteral("libxlsxwriter lacks ") + QLatin1String(name);
    };
    resolve(lib.workbook_new_opt, "workbook_new_opt");
    resolve(lib.workbook_close, "workbook_close");
    resolve(lib.workbook_validate_sheet_name, "workbook_validate_sheet_name");
    resolve(lib.workbook_add_worksheet, "workbook_add_worksheet");
    resolve(lib.workbook_add_format, "workbook_add_format");
    resolve(lib.format_set_bold, "format_set_bold");
    resolve(lib.format_set_font_color, "format_set_font_color");
    resolve(lib.format_set_pattern, "format_set_pattern");
    resolve(lib.format_set_bg_color, "format_set_bg_color");
    resolve(lib.format_set_align, "format_set_align");
    resolve(lib.format_set_border, "format_set_border");
    resolve(lib.format_set_text_wrap, "format_set_text_wrap");
    resolve(lib.worksheet_set_column, "worksheet_set_column");
    resolve(lib.worksheet_set_row, "worksheet_set_row");
    resolve(lib.worksheet_write_string, "worksheet_write_string");
    resolve(lib.worksheet_merge_range, "worksheet_merge_range");
    resolve(lib.lxw_strerror, "lxw_strerror");
    return lib;
  }();
  return library;
}

// Thai vowel and tone marks written above or below the letter before them.
bool combining(char16_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }

}  // namespace

XlsxWriter::XlsxWriter(const QString& path) : tmpdir_(QDir::tempPath().toLocal8Bit()) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  if (lxw().error.isEmpty()) workbook_ = lxw().workbook_new_opt(path.toLocal8Bit().constData(), &options);
  // Stands for both causes, no usable library and a refused workbook; close() tells them apart by
  // lxw().error.
  if (!workbook_) firstError_ = LXW_ERROR_CREATING_XLSX_FILE;
}

XlsxWriter::~XlsxWriter() {
  // A writer dropped without close() still has to release the library's workbook, and closing is
  // what frees it. The result is lost here.
  if (workbook_ && !closed_) lxw().workbook_close(workbook_);
}

void XlsxWriter::fail(int code) {
  // LXW_NO_ERROR is 0, so 0 in firstError_ means nothing has failed yet. Of the codes 0, 5, 0, 7
  // the 5 is kept.
  if (code != LXW_NO_ERROR && firstError_ == 0) firstError_ = code;
}

bool XlsxWriter::addSheet(const QString& name) {
  if (!workbook_) return false;
  const QByteArray utf8 = name.toUtf8();
  // A refused name is not recorded through fail(). On the first call sheet_ then stays null, so
  // later cells are skipped and close() fails for want of a sheet.
  if (lxw().workbook_validate_sheet_name(workbook_, utf8.constData()) != LXW_NO_ERROR) return false;
  sheet_ = lxw().workbook_add_worksheet(workbook_, utf8.constData());
  return sheet_ != nullptr;
}

XlsxWriter::Format XlsxWriter::format(const XlsxStyle& s) {
  if (!workbook_) return nullptr;
  // The format belongs to the workbook, which frees it on closing, so it has to be used before
  // close(). A null result can be passed on to the cell calls and means default formatting.
  lxw_format* f = lxw().workbook_add_format(workbook_);
  if (!f) return nullptr;
  if (s.bold) lxw().format_set_bold(f);
  if (s.fontColor) lxw().format_set_font_color(f, static_cast<lxw_color_t>(*s.fontColor));
  if (s.fill) {
    lxw().format_set_pattern(f, LXW_PATTERN_SOLID);
    lxw().format_set_bg_color(f, static_cast<lxw_color_t>(*s.fill));
  }
  if (s.horizontal != XlsxStyle::Align::None) lxw().format_set_align(f, alignOf(s.horizontal));
  // Both axes go through the same setter, which stores them separately, so this call does not undo
  // the horizontal one.
  if (s.verticalCenter) lxw().format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.border) lxw().format_set_border(f, LXW_BORDER_THIN);
  if (s.wrap) lxw().format_set_text_wrap(f);
  return f;
}

void XlsxWriter::setColumnWidth(int firstColumn, int lastColumn, double width) {
  if (sheet_) fail(lxw().worksheet_set_column(sheet_, static_cast<lxw_col_t>(firstColumn), static_cast<lxw_col_t>(lastColumn), width, nullptr));
}

void XlsxWriter::setRowHeight(int row, double height, Format format) {
  if (sheet_) fail(lxw().worksheet_set_row(sheet_, static_cast<lxw_row_t>(row), height, format));
}

void XlsxWriter::text(int row, int column, const char* utf8, Format format) {
  if (sheet_) fail(lxw().worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8, format));
}

void XlsxWriter::text(int row, int column, const QString& value, Format format) {
  const QByteArray utf8 = value.toUtf8();
  text(row, column, utf8.constData(), format);
}

void XlsxWriter::merge(int row, int firstColumn, int lastColumn, const QString& value, Format format) {
  if (!sheet_) return;
  const QByteArray utf8 = value.toUtf8();
  // The range covers a single row, so lastColumn has to differ from firstColumn: the library
  // refuses to merge one cell, and that refusal would make close() fail.
  fail(lxw().worksheet_merge_range(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(firstColumn),
                             static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(lastColumn), utf8.constData(), format));
}

bool XlsxWriter::close(QString* error) {
  // A second close() returns false and leaves *error untouched, even when the first one succeeded.
  if (closed_) return false;
  closed_ = true;
  if (!workbook_) {
    if (error) *error = lxw().error.isEmpty() ? QStringLiteral("the workbook could not be created") : lxw().error;
    return false;
  }
  // The library would add a default sheet to an empty workbook and succeed, so the missing sheet
  // is recorded as a failure first. The workbook is still closed below to free it.
  if (!sheet_) fail(LXW_ERROR_NULL_PARAMETER_IGNORED);
  const lxw_error closing = lxw().workbook_close(workbook_);
  // The workbook is gone whatever the closing returned. Recording that code afterwards lets an
  // earlier cell error keep its place as the reason.
  workbook_ = nullptr;
  fail(closing);
  if (firstError_ != 0 && error) *error = QString::fromUtf8(lxw().lxw_strerror(static_cast<lxw_error>(firstError_)));
  return firstError_ == 0;
}

// Counts UTF-16 units per line without the combining marks, and keeps the largest count.
// "ที่\nabc" gives 1 for the first line, as its two marks are skipped, and 3 for the second, so 3.
// The last line has no newline behind it and is therefore compared at the return; empty text gives
// 0.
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
