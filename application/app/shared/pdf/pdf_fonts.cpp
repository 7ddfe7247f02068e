/*
 * Registers TrueType files with Qt and builds QFont objects on the family names they report. Both
 * load() methods take the regular file first, then the bold one, and give nothing as soon as
 * either fails. PdfFonts keeps only family names and builds a font per requested size, while
 * PdfMyanmarFonts keeps two finished fonts.
 */
#include "app/shared/pdf/pdf_fonts.h"

#include "app/core/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace vantora::pdf {

namespace {

// When both files report the same family name, the weight alone selects the bold face. `points`
// must be above zero, as Qt requires. Hinting is turned off so that glyph shapes are not fitted to
// a pixel grid.
QFont face(const QString& family, bool bold, double points) {
  QFont f(family);
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setPointSizeF(points);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

std::optional<QString> loadFamily(const QString& name, QString* error) {
  const QString path = fontAssetPath(name);
  const std::optional<QString> family = registerFontFile(path);
  if (!family && error) *error = QStringLiteral("the font %1 could not be read").arg(path);
  return family;
}

}  // namespace

QString fontAssetPath(const QString& fileName) { return applicationLibraryFolder() + QStringLiteral("/assets/fonts/") + fileName; }

std::optional<QString> registerFontFile(const QString& path) {
  static QMutex mutex;
  static QHash<QString, QString> families;
  // Held across lookup and registration, so two threads asking for one path cannot both register
  // it.
  const QMutexLocker lock(&mutex);
  if (const auto it = families.constFind(path); it != families.constEnd()) return *it;
  const int id = QFontDatabase::addApplicationFont(path);
  // A failure is not remembered, so a later call tries the file again.
  if (id < 0) return std::nullopt;
  const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
  if (family.isEmpty()) return std::nullopt;
  families.insert(path, family);
  return family;
}

std::optional<PdfFonts> PdfFonts::load(QString* error) {
  const auto regular = loadFamily(QStringLiteral("THSarabun.ttf"), error);
  if (!regular) return std::nullopt;
  const auto bold = loadFamily(QStringLiteral("THSarabun-Bold.ttf"), error);
  if (!bold) return std::nullopt;
  PdfFonts fonts;
  fonts.regular_ = *regular;
  fonts.bold_ = *bold;
  return fonts;
}

QFont PdfFonts::regular(double points) const { return face(regular_, false, points); }
QFont PdfFonts::bold(double points) const { return face(bold_, true, points); }

std::optional<PdfMyanmarFonts> PdfMyanmarFonts::load(QString* error) {
  const auto regular = loadFamily(QStringLiteral("NotoSansMyanmar-Regular.ttf"), error);
  if (!regular) return std::nullopt;
  const auto bold = loadFamily(QStringLiteral("NotoSansMyanmar-Bold.ttf"), error);
  if (!bold) return std::nullopt;
  PdfMyanmarFonts fonts;
  fonts.regular_ = face(*regular, false, 10);
  fonts.bold_ = face(*bold, true, 10);
  return fonts;
}

}  // namespace vantora::pdf
