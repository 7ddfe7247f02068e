// The withholding-tax certificate's form filling through qpdf, built as a module of its own
// (withholding_form_qpdf.so beside app.so) and opened at the first certificate: qpdf and the libraries it
// needs are not loaded by a start. WithholdingTaxForm (withholding_tax_form.h) is its one caller.
#include <QBuffer>
#include <QDebug>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

// qpdf's smart-pointer transition is long done: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vantora {

namespace withholding_form {

const QColor kInk(50, 76, 123);
constexpr double kPadding = 2;
constexpr double kTotalNarrowing = 10;
// The form's default appearance names the embedded face under this resource name.
const char* const kFontResource = "/Sarabun";

std::string utf8(const QString& s) { return s.toStdString(); }

QString kindOf(QPDFFormFieldObjectHelper& f) {
  if (f.isText()) return QStringLiteral("text box");
  if (f.isPushbutton()) return QStringLiteral("push button");
  if (f.isCheckbox()) return QStringLiteral("check box");
  if (f.isRadioButton()) return QStringLiteral("radio button");
  if (f.isChoice()) return QStringLiteral("choice");
  const std::string type = f.getFieldType();
  return type == "/Sig" ? QStringLiteral("signature") : QString::fromStdString(type.empty() ? std::string("unknown") : type);
}

// The first field of the form whose full name is `name`.
std::optional<QPDFFormFieldObjectHelper> getField(const std::string& name, QPDFAcroFormDocumentHelper& form) {
  for (QPDFFormFieldObjectHelper& f : form.getFormFields())
    if (f.getFullyQualifiedName() == name) return f;
  return std::nullopt;
}

// `array` without the objects of `gone`.
QPDFObjectHandle without(QPDFObjectHandle array, const std::set<QPDFObjGen>& gone) {
  QPDFObjectHandle kept = QPDFObjectHandle::newArray();
  for (const QPDFObjectHandle& item : array.getArrayAsVector())
    if (!gone.count(item.getObjGen())) kept.appendItem(item);
  return kept;
}

// The field, its widgets off every page, and its node off its parent's kids or the form's list.
void removeField(QPDF& pdf, QPDFAcroFormDocumentHelper& form, QPDFFormFieldObjectHelper field) {
  std::set<QPDFObjGen> gone{field.getObjectHandle().getObjGen()};
  for (QPDFAnnotationObjectHelper& a : form.getAnnotationsForField(field)) gone.insert(a.getObjectHandle().getObjGen());
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle p = page.getObjectHandle();
    if (p.getKey("/Annots").isArray()) p.replaceKey("/Annots", without(p.getKey("/Annots"), gone));
  }
  QPDFObjectHandle parent = field.getObjectHandle().getKey("/Parent");
  if (parent.isDictionary() && parent.getKey("/Kids").isArray()) parent.replaceKey("/Kids", without(parent.getKey("/Kids"), gone));
  QPDFObjectHandle acro = pdf.getRoot().getKey("/AcroForm");
  if (acro.isDictionary() && acro.getKey("/Fields").isArray()) acro.replaceKey("/Fields", without(acro.getKey("/Fields"), gone));
  form.invalidateCache();
}

QPDFObjectHandle::Rectangle rectOf(QPDFObjectHandle widget) {
  QPDFObjectHandle r = widget.getKey("/Rect");
  if (!r.isRectangle()) return {0, 0, 0, 0};
  const QPDFObjectHandle::Rectangle raw = r.getArrayAsRectangle();
  return {std::min(raw.llx, raw.urx), std::min(raw.lly, raw.ury), std::max(raw.llx, raw.urx), std::max(raw.lly, raw.ury)};
}

// "total": right-aligned, its left edge, bottom and height kept, 10 pt narrower.
void narrowTotal(QPDFAcroFormDocumentHelper& form) {
  std::optional<QPDFFormFieldObjectHelper> total = getField("total", form);
  if (!total || !total->isText()) return;
  total->getObjectHandle().replaceKey("/Q", QPDFObjectHandle::newInteger(2));
  for (QPDFAnnotationObjectHelper& a : form.getAnnotationsForField(*total)) {
    QPDFObjectHandle w = a.getObjectHandle();
    if (w.getObjGen() != total->getObjectHandle().getObjGen()) w.replaceKey("/Q", QPDFObjectHandle::newInteger(2));
    QPDFObjectHandle::Rectangle r = rectOf(w);
    r.urx = std::max(r.llx, r.urx - kTotalNarrowing);
    w.replaceKey("/Rect", QPDFObjectHandle::newArray(r));
  }
}

struct Face {
  QPDFObjectHandle widget;
  QSizeF size;
  Qt::Alignment align;
  QString text;
};

Qt::Alignment alignmentOf(int quadding) {
  return quadding == 2 ? Qt::AlignRight : quadding == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// One page per widget, the widget's size, the value drawn on it as the widget will show it.
QByteArray drawFaces(const std::vector<Face>& faces, const QFont& font) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QPdfWriter writer(&out);
  writer.setResolution(72);
  const auto layoutOf = [](const QSizeF& size) {
    const QSizeF page(std::max(1.0, size.width()), std::max(1.0, size.height()));
    return QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF());
  };
  writer.setPageLayout(layoutOf(faces.front().size));
  QPainter p(&writer);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (i > 0) {
      writer.setPageLayout(layoutOf(faces[i].size));
      writer.newPage();
    }
    const Face& f = faces[i];
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(kPadding, 0, std::max(0.0, f.size.width() - 2 * kPadding), f.size.height()),
               int(f.align | Qt::AlignVCenter) | Qt::TextSingleLine, f.text);
  }
  p.end();
  return out.data();
}

// The first font that the drawn faces use, for the form's default resources.
QPDFObjectHandle firstFont(std::vector<QPDFObjectHandle> appearances) {
  for (QPDFObjectHandle& a : appearances) {
    QPDFObjectHandle fonts = a.getDict().getKey("/Resources").getKey("/Font");
    if (!fonts.isDictionary()) continue;
    for (const std::string& key : fonts.getKeys())
      if (fonts.getKey(key).isDictionary()) return fonts.getKey(key);
  }
  return QPDFObjectHandle::newNull();
}

QString colourOperator() {
  return QStringLiteral("%1 %2 %3 rg").arg(kInk.redF(), 0, 'f', 3).arg(kInk.greenF(), 0, 'f', 3).arg(kInk.blueF(), 0, 'f', 3);
}

}  // namespace withholding_form

}  // namespace vantora

// Fills `templatePdf` in the order of `fields`, drawing the values with `font`: `bytes` and `skipped`, or
// `error` when qpdf refused the template.
extern "C" Q_DECL_EXPORT void vantora_withholding_fill(const QByteArray& templatePdf,
                                                       const std::vector<std::pair<QString, QString>>& fields,
                                                       const QFont& font, QByteArray& bytes, QStringList& skipped,
                                                       QString& error) {
  using namespace vantora::withholding_form;
  try {
    QPDF pdf;
    pdf.processMemoryFile("withholding_tax.pdf", templatePdf.constData(), size_t(templatePdf.size()));
    QPDFAcroFormDocumentHelper form(pdf);
    if (!form.hasAcroForm()) throw std::runtime_error("the template has no form");
    for (QPDFFormFieldObjectHelper& f : form.getFormFields())
      qDebug().noquote() << QStringLiteral("Field Name: '%1', Type: %2").arg(QString::fromStdString(f.getFullyQualifiedName()), kindOf(f));

    if (std::optional<QPDFFormFieldObjectHelper> clear = getField("clear data", form)) removeField(pdf, form, *clear);
    narrowTotal(form);

    const QString appearance = QStringLiteral("%1 %2 Tf %3").arg(QLatin1String(kFontResource)).arg(font.pointSizeF()).arg(colourOperator());
    std::vector<Face> faces;
    for (const auto& [name, value] : fields) {
      std::optional<QPDFFormFieldObjectHelper> f = getField(utf8(name), form);
      if (!f) {
        qWarning().noquote() << QStringLiteral("Error: Field '%1' not found.").arg(name);
        skipped << name;
        continue;
      }
      if (!f->isText()) {
        qWarning().noquote() << QStringLiteral("Field '%1' is not a text-box field (%2); left as it is.").arg(name, kindOf(*f));
        skipped << name;
        continue;
      }
      f->setV(QPDFObjectHandle::newUnicodeString(utf8(value)), false);
      f->getObjectHandle().replaceKey("/DA", QPDFObjectHandle::newString(utf8(appearance)));
      const Qt::Alignment align = alignmentOf(f->getQuadding());
      for (QPDFAnnotationObjectHelper& a : form.getAnnotationsForField(*f)) {
        const QPDFObjectHandle::Rectangle r = rectOf(a.getObjectHandle());
        faces.push_back({a.getObjectHandle(), QSizeF(r.urx - r.llx, r.ury - r.lly), align, value});
      }
      qDebug().noquote() << QStringLiteral("✅ Assigned '%1' to field: %2").arg(value, name);
    }

    // The values drawn by Qt, each page then placed as its widget's normal appearance. The drawn bytes
    // outlive the write: qpdf reads the copied streams from them then.
    QByteArray drawn;
    QPDF facesPdf;
    if (!faces.empty()) {
      drawn = drawFaces(faces, font);
      facesPdf.processMemoryFile("appearances.pdf", drawn.constData(), size_t(drawn.size()));
      std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(facesPdf).getAllPages();
      if (pages.size() != faces.size()) throw std::runtime_error("the field appearances were not drawn");
      std::vector<QPDFObjectHandle> appearances;
      for (std::size_t i = 0; i < faces.size(); ++i) {
        QPDFObjectHandle xobject = pdf.copyForeignObject(pages[i].getFormXObjectForPage());
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", xobject);
        faces[i].widget.replaceKey("/AP", ap);
        appearances.push_back(xobject);
      }
      QPDFObjectHandle acro = pdf.getRoot().getKey("/AcroForm");
      if (!acro.getKey("/DR").isDictionary()) acro.replaceKey("/DR", QPDFObjectHandle::newDictionary());
      QPDFObjectHandle dr = acro.getKey("/DR");
      if (!dr.getKey("/Font").isDictionary()) dr.replaceKey("/Font", QPDFObjectHandle::newDictionary());
      if (QPDFObjectHandle face = firstFont(appearances); !face.isNull()) dr.getKey("/Font").replaceKey(kFontResource, face);
    }
    // The appearances are drawn: a reader must not draw them again from /DA.
    form.setNeedAppearances(false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    bytes = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
  } catch (const std::exception& e) {
    bytes.clear();
    error = QStringLiteral("the certificate could not be filled: %1").arg(QString::fromStdString(e.what()));
  }
}
