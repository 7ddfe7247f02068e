/*
 * Prepares the font and the template for the certificate and hands the filling to a library opened
 * at run time. fillFromAssets reads the template and calls fill, which registers the font, asks
 * fillEntry for the library's function and lets it write straight into the result. A step that
 * fails leaves its reason in the result's error, so callers check ok() before they use the bytes.
 */
#include "app/modules/document/views/pdf/withholding_tax_form.h"

#include "app/core/fonts.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QFile>
#include <QFont>
#include <QLibrary>

#include <utility>
#include <vector>

namespace vantora {

namespace {

// Also ends up in the fields' /DA string, through the font's point size.
constexpr double kPoints = 8;

// The form filling lives in withholding_form_qpdf.so beside app.so (withholding_tax_form_qpdf.cpp), opened
// at the first certificate, so that qpdf is not loaded by every start.
using FillEntry = void (*)(const QByteArray&, const std::vector<std::pair<QString, QString>>&, const QFont&, QByteArray&,
                           QStringList&, QString&);

FillEntry fillEntry(QString* error) {
  static QString failure;
  // Runs once per process: a failed load is remembered, not retried, and later calls report the
  // same `failure`.
  static const FillEntry entry = [] {
    static QLibrary module(applicationLibraryFolder() + QStringLiteral("/withholding_form_qpdf"));
    if (!module.load()) {
      failure = module.errorString();
      return FillEntry(nullptr);
    }
    // resolve gives an untyped pointer, so FillEntry must match the exported function's parameters
    // exactly; the compiler can't check it.
    const auto found = reinterpret_cast<FillEntry>(module.resolve("vantora_withholding_fill"));
    if (!found) failure = module.errorString();
    return found;
  }();
  if (!entry && error) *error = failure;
  return entry;
}

}  // namespace

QString WithholdingTaxForm::templatePath() { return applicationLibraryFolder() + QStringLiteral("/assets/pdf/withholding_tax.pdf"); }

QString WithholdingTaxForm::fontPath() { return pdf::fontAssetPath(QStringLiteral("Sarabun-Regular.ttf")); }

WithholdingTaxForm::Result WithholdingTaxForm::fill(const QByteArray& templatePdf, const WithholdingCertificate::Fields& fields,
                                                    const QString& fontFile) {
  Result result;
  const std::optional<QString> family = pdf::registerFontFile(fontFile);
  if (!family) {
    result.error = QStringLiteral("the font %1 could not be read").arg(fontFile);
    return result;
  }
  QFont font(*family);
  font.setPointSizeF(kPoints);
  // The library paints at 72 dots per inch, where hinting could round glyph shapes and advances to
  // whole points.
  font.setHintingPreference(QFont::PreferNoHinting);
  QString missing;
  const FillEntry fill = fillEntry(&missing);
  if (!fill) {
    result.error = QStringLiteral("the certificate could not be filled: ") + missing;
    return result;
  }
  fill(templatePdf, fields, font, result.bytes, result.skipped, result.error);
  return result;
}

WithholdingTaxForm::Result WithholdingTaxForm::fillFromAssets(const WithholdingCertificate::Fields& fields) {
  QFile file(templatePath());
  if (!file.open(QIODevice::ReadOnly)) {
    Result r;
    r.error = QStringLiteral("the certificate template %1 could not be read: %2").arg(templatePath(), file.errorString());
    return r;
  }
  return fill(file.readAll(), fields, fontPath());
}

}  // namespace vantora
