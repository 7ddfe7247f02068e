#pragma once
// The fonts of the PDF documents, read from the application's assets: THSarabun (regular and bold) for Thai
// and Latin, Noto Sans Myanmar (regular and bold) for runs of Myanmar script. A face that cannot be read
// fails the document. Each file is registered once per process; later loads find it registered.
#include <QFont>
#include <QString>

#include <optional>

namespace vantora::pdf {

class PdfFonts {
 public:
  static std::optional<PdfFonts> load(QString* error = nullptr);
  QFont regular(double points) const;
  QFont bold(double points) const;

 private:
  QString regular_, bold_;
};

class PdfMyanmarFonts {
 public:
  static std::optional<PdfMyanmarFonts> load(QString* error = nullptr);
  // The faces at 10 pt; the mixed-script text sets their size.
  const QFont& regular() const { return regular_; }
  const QFont& bold() const { return bold_; }

 private:
  QFont regular_, bold_;
};

// The family of the TrueType file at `path`, registered once; none when it cannot be read.
std::optional<QString> registerFontFile(const QString& path);
QString fontAssetPath(const QString& fileName);

}  // namespace vantora::pdf
