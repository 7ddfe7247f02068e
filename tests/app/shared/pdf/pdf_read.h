#pragma once
// PDFs read back by standard readers (poppler-utils): the text, the embedded fonts, the page count and the
// pages as pictures, which land in the build's screenshots folder to be looked at.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vantora::test {

inline QString runPoppler(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return {};
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the whole document, or of one page (from 1), in reading order with its layout kept.
inline QString pdfText(const QString& pdf, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  return runPoppler(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

// The embedded fonts' names without their subset prefix.
inline QStringList pdfFonts(const QString& pdf) {
  QStringList names;
  const QStringList lines = runPoppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
  for (int i = 2; i < lines.size(); ++i) {
    const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty()) names << name.section(QLatin1Char('+'), -1);
  }
  return names;
}

inline int pdfPages(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runPoppler(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString screenshotFolder() {
  const QString folder = QStringLiteral(VANTORA_PDF_PICTURES);
  QDir().mkpath(folder);
  return folder;
}

// Renders page `page` (from 1) at `dpi` into the screenshots folder as `name` and gives the picture.
inline QImage pdfPicture(const QString& pdf, int page, const QString& name, int dpi = 80) {
  const QString base = screenshotFolder() + QLatin1Char('/') + QString(name).remove(QStringLiteral(".png"));
  runPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".png"));
}

// Text as pdftotext can give it back: poppler finds no Unicode for the mark glyphs that shaping put in
// place (Thai vowel and tone marks above and below, or the font's private-use forms of them), so marks are
// left out of both sides of a comparison.
inline QString bare(const QString& text) {
  // pdftotext also puts blanks inside words of the bold face at times: blanks count for nothing.
  QString out = QString(text).remove(QRegularExpression(QStringLiteral("[ \\t]+")));
  out.replace(QChar(0x0E33), QChar(0x0E32));  // sara am comes back as its aa alone
  return out.remove(QRegularExpression(QStringLiteral("[\\x{0E31}\\x{0E34}-\\x{0E3A}\\x{0E47}-\\x{0E4E}\\x{F700}-\\x{F71F}]")));
}

// The extracted text without blanks (a column layout reads as one line) and without marks; its finders
// compare the needle the same way.
struct PdfText {
  QString text;
  bool contains(const QString& needle) const { return text.contains(bare(needle)); }
  qsizetype indexOf(const QString& needle) const { return text.indexOf(bare(needle)); }
  std::string toStdString() const { return text.toStdString(); }
};
inline PdfText squeezed(const QString& text) { return PdfText{bare(text)}; }

}  // namespace vantora::test
