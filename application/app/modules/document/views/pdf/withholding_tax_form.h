#pragma once
// Fills the withholding-tax certificate template: each named text field gets its value (/V) and an
// appearance drawn by Qt (Sarabun 8 pt, shaped by HarfBuzz, in the form's blue) that replaces whatever the
// template showed there; the "clear data" button goes; "total" is right-aligned and 10 pt narrower. A field
// that the template lacks, or that is no text box, is logged and skipped.
#include "app/modules/document/views/pdf/withholding_certificate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantora {

class WithholdingTaxForm {
 public:
  struct Result {
    QByteArray bytes;
    QStringList skipped;  // the names not filled: missing from the template or not a text box
    QString error;        // empty on success
    bool ok() const { return error.isEmpty(); }
  };

  // "assets/pdf/withholding_tax.pdf" and "assets/fonts/Sarabun-Regular.ttf" of the application's assets.
  static QString templatePath();
  static QString fontPath();
  // Fills `templatePdf` in the order of `fields`, drawing with the TrueType font at `fontFile`.
  static Result fill(const QByteArray& templatePdf, const WithholdingCertificate::Fields& fields, const QString& fontFile);
  // Reads the template and the font from the application's assets, then fills.
  static Result fillFromAssets(const WithholdingCertificate::Fields& fields);
};

}  // namespace vantora
