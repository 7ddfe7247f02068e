// Draws the one-page withholding-tax certificate template and gives it its form: the page is painted with
// QPdfWriter (Thai shaped by Qt), then qpdf adds the AcroForm, the text fields under their dotted names
// ("date14.0" is the kid "0" of the field "date14") and the push button "clear data" that resets the form.
//   vantora-withholding-form <output.pdf> <regular.ttf> <bold.ttf> [--without <field>]... [--checkbox <field>]...
// --without leaves a field out and --checkbox makes one a check box, so that a test can build a template
// that lacks a text field or has one of another kind.
// qpdf's smart-pointer transition is long done: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An A4 page in points, rounded to whole numbers. Painting measures y downwards from the top edge,
// and rectangle() uses kPageHeight to turn that into PDF coordinates.
constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
constexpr double kLeft = 36;
constexpr double kRight = kPageWidth - 36;

// One form field, under its full dotted name. The same box is painted as a background by
// drawPage() and becomes the widget's area in addForm(), so a change here moves both together.
struct FieldBox {
  const char* name;
  QRectF box;  // page points, from the top left
};

// The text fields, in the order a reader fills them.
const std::vector<FieldBox>& fieldBoxes() {
  // The positions follow the layout in drawPage(), so moving a row there means moving boxes here.
  // The fifth income row starts at 296 + 34 + 4 * 22 = 418; its 16-point boxes at 421 leave 3
  // points above and below.
  static const std::vector<FieldBox> boxes{
      {"id1", {250, 116, 170, 16}},        {"name1", {72, 138, 477, 16}},      {"add1", {72, 160, 477, 16}},
      {"id1_2", {250, 216, 170, 16}},      {"name2", {72, 238, 477, 16}},      {"add2", {72, 260, 477, 16}},
      {"date14.0", {332, 421, 76, 16}},    {"pay1.13.0", {412, 421, 71, 16}},  {"tax1.13.0", {487, 421, 70, 16}},
      {"pay1.14", {412, 465, 71, 16}},     {"tax1.14", {487, 465, 70, 16}},    {"total", {230, 488, 327, 16}},
      {"date_pay", {300, 640, 36, 16}},    {"month_pay", {346, 640, 96, 16}},  {"year_pay", {452, 640, 50, 16}},
  };
  return boxes;
}

const QRectF kClearButton{469, 770, 90, 22};

const QColor kInk(0x22, 0x22, 0x22);
const QColor kRule(0x7A, 0x8A, 0xA8);
const QColor kFieldFill(0xF3, 0xF6, 0xFB);
// addForm() repeats this colour as the button's /BG, in fractions of 255: 50 / 255 = 0.196, 76 /
// 255 = 0.298, 123 / 255 = 0.482. Change both together.
const QColor kPrimary(50, 76, 123);

QFont face(const QString& family, double points, bool bold = false) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

struct Faces {
  QString regular, bold;
};

// Leaves the painter with kInk as its pen, so callers set the rule pen again before drawing more
// lines. The single-line flag turns a line break into a space, which is why the two-line column
// heads are drawn without this helper.
void text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  p.setFont(f);
  p.setPen(kInk);
  p.drawText(r, flags | Qt::TextSingleLine, s);
}

// A party's block: its title, the tax id, the name and the address rows.
void partyBlock(QPainter& p, const Faces& faces, double top, const QString& title) {
  // The row offsets 20, 42 and 64 line up with the field boxes: a top of 96 gives 116, 138 and
  // 160, where id1, name1 and add1 lie, and a top of 196 gives 216, 238 and 260 for the second
  // party.
  p.setPen(QPen(kRule, 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(kLeft, top, kRight - kLeft, 86));
  text(p, QRectF(kLeft + 8, top + 2, 300, 16), title, face(faces.bold, 10, true));
  text(p, QRectF(kLeft + 8, top + 20, 210, 16), QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร (13 หลัก)"), face(faces.regular, 9));
  text(p, QRectF(kLeft + 8, top + 42, 30, 16), QStringLiteral("ชื่อ"), face(faces.regular, 9));
  text(p, QRectF(kLeft + 8, top + 64, 30, 16), QStringLiteral("ที่อยู่"), face(faces.regular, 9));
}

// The page without its fields: titles, the two parties, the income table, the payer's sign-off.
void drawPage(QPainter& p, const Faces& faces) {
  const QFont small = face(faces.regular, 8), body = face(faces.regular, 9), bold = face(faces.bold, 9, true);
  text(p, QRectF(kLeft, 30, kRight - kLeft, 12), QStringLiteral("ฉบับที่ 1 (สำหรับผู้ถูกหักภาษี ณ ที่จ่าย ใช้แนบพร้อมกับแบบแสดงรายการภาษี)"), small,
       Qt::AlignRight | Qt::AlignVCenter);
  text(p, QRectF(kLeft, 50, kRight - kLeft, 24), QStringLiteral("หนังสือรับรองการหักภาษี ณ ที่จ่าย"), face(faces.bold, 16, true), Qt::AlignCenter);
  text(p, QRectF(kLeft, 74, kRight - kLeft, 14), QStringLiteral("ตามมาตรา 50 ทวิ แห่งประมวลรัษฎากร"), body, Qt::AlignCenter);

  partyBlock(p, faces, 96, QStringLiteral("ผู้มีหน้าที่หักภาษี ณ ที่จ่าย :"));
  partyBlock(p, faces, 196, QStringLiteral("ผู้ถูกหักภาษี ณ ที่จ่าย :"));

  // The income table: kind, date, amount paid, tax withheld.
  const double top = 296, head = 34, row = 22;
  const double cols[] = {kLeft, 330, 410, 485, kRight};
  const QStringList kinds{
      QStringLiteral("1. เงินเดือน ค่าจ้าง เบี้ยเลี้ยง โบนัส ฯลฯ ตามมาตรา 40 (1)"),
      QStringLiteral("2. ค่าธรรมเนียม ค่านายหน้า ฯลฯ ตามมาตรา 40 (2)"),
      QStringLiteral("3. ค่าแห่งลิขสิทธิ์ ฯลฯ ตามมาตรา 40 (3)"),
      QStringLiteral("4. ดอกเบี้ย เงินปันผล ฯลฯ ตามมาตรา 40 (4)"),
      QStringLiteral("5. ค่าจ้างทำของ ค่าบริการ ค่าเช่า ค่าขนส่ง ฯลฯ (มาตรา 3 เตรส)"),
      QStringLiteral("6. อื่น ๆ (ระบุ) ..............................................................")};
  const double bottom = top + head + row * (kinds.size() + 1);
  p.setPen(QPen(kRule, 0.8));
  p.drawRect(QRectF(kLeft, top, kRight - kLeft, bottom - top));
  // The first divider stops above the total row, so that the total's label can span the first two
  // columns.
  for (int c = 1; c < 4; ++c) p.drawLine(QPointF(cols[c], top), QPointF(cols[c], c == 1 ? bottom - row : bottom));
  p.drawLine(QPointF(kLeft, top + head), QPointF(kRight, top + head));
  p.drawLine(QPointF(kLeft, bottom - row), QPointF(kRight, bottom - row));
  const QStringList heads{QStringLiteral("ประเภทเงินได้พึงประเมินที่จ่าย"), QStringLiteral("วัน เดือน หรือปีภาษี\nที่จ่าย"),
                          QStringLiteral("จำนวนเงิน\nที่จ่าย"), QStringLiteral("ภาษีที่หัก\nและนำส่งไว้")};
  p.setFont(bold);
  p.setPen(kInk);
  for (int c = 0; c < 4; ++c) p.drawText(QRectF(cols[c], top, cols[c + 1] - cols[c], head), Qt::AlignCenter, heads[c]);
  for (int r = 0; r < kinds.size(); ++r)
    text(p, QRectF(kLeft + 6, top + head + row * r, cols[1] - kLeft - 8, row), kinds[r], body);
  text(p, QRectF(kLeft, bottom - row, cols[2] - kLeft - 6, row), QStringLiteral("รวมเงินที่จ่ายและภาษีที่หักนำส่ง"), bold,
       Qt::AlignRight | Qt::AlignVCenter);
  p.setPen(QPen(kRule, 0.8));
  p.drawRect(QRectF(kLeft, bottom, kRight - kLeft, 24));
  text(p, QRectF(kLeft + 6, bottom, 190, 24), QStringLiteral("รวมเงินภาษีที่หักนำส่ง (ตัวอักษร)"), bold);

  // Who bears the tax, then the payer's sign-off with the day of issue.
  const double sign = 560;
  text(p, QRectF(kLeft + 6, sign - 28, 60, 16), QStringLiteral("ผู้จ่ายเงิน"), bold);
  const QStringList bearers{QStringLiteral("(1) หัก ณ ที่จ่าย"), QStringLiteral("(2) ออกให้ตลอดไป"), QStringLiteral("(3) ออกให้ครั้งเดียว"),
                            QStringLiteral("(4) อื่น ๆ")};
  for (int i = 0; i < bearers.size(); ++i) {
    const double x = 110 + i * 110;
    p.setPen(QPen(kRule, 0.8));
    p.drawRect(QRectF(x, sign - 24, 9, 9));
    text(p, QRectF(x + 14, sign - 28, 92, 16), bearers[i], body);
  }
  p.setPen(QPen(kRule, 0.8));
  p.drawRect(QRectF(kLeft, sign, kRight - kLeft, 118));
  text(p, QRectF(kLeft + 8, sign + 8, kRight - kLeft - 16, 16),
       QStringLiteral("ขอรับรองว่าข้อความและตัวเลขดังกล่าวข้างต้นถูกต้องตรงกับความจริงทุกประการ"), body, Qt::AlignCenter);
  text(p, QRectF(250, sign + 40, 300, 16), QStringLiteral("ลงชื่อ ........................................................ ผู้จ่ายเงิน"), body);
  // The slashes fill the 10-point gaps between the date fields: date_pay ends at 300 + 36 = 336
  // and month_pay starts at 346, then month_pay ends at 442 and year_pay starts at 452.
  text(p, QRectF(336, sign + 80, 10, 16), QStringLiteral("/"), body, Qt::AlignCenter);
  text(p, QRectF(442, sign + 80, 10, 16), QStringLiteral("/"), body, Qt::AlignCenter);
  text(p, QRectF(280, sign + 98, 240, 14), QStringLiteral("(วัน เดือน ปี ที่ออกหนังสือรับรองฯ)"), small, Qt::AlignCenter);

  p.setPen(QPen(kRule, 0.6));
  p.setBrush(kFieldFill);
  // Boxes of fields dropped with --without are painted too, because the page is drawn without
  // knowing the options.
  for (const FieldBox& f : fieldBoxes()) p.drawRect(f.box);
  p.setBrush(Qt::NoBrush);
}

// The clear button's face: a second page the size of the button.
void drawButton(QPainter& p, const Faces& faces) {
  p.setPen(Qt::NoPen);
  p.setBrush(kPrimary);
  p.drawRoundedRect(QRectF(0, 0, kClearButton.width(), kClearButton.height()), 4, 4);
  p.setFont(face(faces.regular, 9));
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, kClearButton.width(), kClearButton.height()), Qt::AlignCenter, QStringLiteral("ล้างข้อมูล"));
}

QByteArray paint(const Faces& faces) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QPdfWriter writer(&out);
  // At 72 dots per inch one painter unit is one point, so the same boxes can serve both the
  // painting and the widget rectangles.
  writer.setResolution(72);
  writer.setCreator(QStringLiteral("Vantora Store"));
  writer.setTitle(QStringLiteral("หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&writer);
  p.setRenderHint(QPainter::Antialiasing);
  drawPage(p, faces);
  // A new layout applies from the next page on, so it is set before newPage(); the first page
  // stays A4.
  writer.setPageLayout(QPageLayout(QPageSize(kClearButton.size(), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  writer.newPage();
  drawButton(p, faces);
  // Ending the painter finishes the PDF, so the buffer is complete only after this.
  p.end();
  return out.data();
}

// PDF measures y upwards from the bottom edge, so top and bottom are flipped: id1 at y 116 with
// height 16 becomes 842 - 132 = 710 to 842 - 116 = 726.
QPDFObjectHandle rectangle(const QRectF& fromTop) {
  return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(fromTop.left(), kPageHeight - fromTop.bottom(), fromTop.right(),
                                                                kPageHeight - fromTop.top()));
}

// Cuts at every dot: "pay1.13.0" gives "pay1", "13" and "0", and a name without a dot gives itself
// as the only part. The result is never empty, which addForm() relies on when it takes the last
// part.
std::vector<std::string> split(const std::string& name) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto dot = name.find('.', start);
    parts.push_back(name.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// Builds the form on the painted page: every field's widget on the page, the parents of dotted names.
void addForm(QPDF& pdf, const std::set<std::string>& without, const std::set<std::string>& checkboxes) {
  QPDFPageDocumentHelper pages(pdf);
  const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
  QPDFObjectHandle page = all.at(0).getObjectHandle();
  // The second page serves only to carry the button's face. It is turned into a form XObject while
  // it is still in the document, then removed, so the finished file has one page.
  QPDFObjectHandle buttonFace = QPDFPageObjectHelper(all.at(1)).getFormXObjectForPage();
  pages.removePage(all.at(1));

  QPDFObjectHandle annots = QPDFObjectHandle::newArray();
  QPDFObjectHandle fields = QPDFObjectHandle::newArray();
  std::map<std::string, QPDFObjectHandle> parents;
  // Puts a node into the field tree: without a parent it becomes a root listed in /Fields,
  // otherwise the link is made in both directions. Object handles share the object they refer to,
  // so appending through the handle from getKey() changes the parent itself.
  const auto attach = [&](QPDFObjectHandle node, QPDFObjectHandle parent) {
    if (parent.isNull()) {
      fields.appendItem(node);
    } else {
      node.replaceKey("/Parent", parent);
      parent.getKey("/Kids").appendItem(node);
    }
  };
  // Field and annotation are one dictionary here, so the caller adds the field keys to the object
  // returned. It is indirect because both /Annots and the field tree refer to it. /T holds only
  // the last part of the dotted name.
  const auto widget = [&](const std::string& partial, const QRectF& box) {
    QPDFObjectHandle w = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /F 4 >>"));
    w.replaceKey("/T", QPDFObjectHandle::newUnicodeString(partial));
    w.replaceKey("/Rect", rectangle(box));
    w.replaceKey("/P", page);
    annots.appendItem(w);
    return w;
  };

  for (const FieldBox& f : fieldBoxes()) {
    // Skipped before any parent is made, so a dropped field leaves no empty parent: without
    // date14.0 there is no date14 either.
    if (without.count(f.name)) continue;
    const std::vector<std::string> parts = split(f.name);
    QPDFObjectHandle parent = QPDFObjectHandle::newNull();
    std::string prefix;
    // Walks all parts but the last. For "pay1.13.0" it makes pay1 and pay1.13; "pay1.14" then
    // finds pay1 and hangs its widget there. A plain name skips the loop and keeps the null
    // parent.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      prefix += (i ? "." : "") + parts[i];
      auto it = parents.find(prefix);
      if (it == parents.end()) {
        QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        node.replaceKey("/T", QPDFObjectHandle::newUnicodeString(parts[i]));
        node.replaceKey("/Kids", QPDFObjectHandle::newArray());
        attach(node, parent);
        it = parents.emplace(prefix, node).first;
      }
      parent = it->second;
    }
    QPDFObjectHandle w = widget(parts.back(), f.box);
    if (checkboxes.count(f.name)) {
      // /Btn with no /Ff flags is a check box; it starts in the off state.
      w.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
      w.replaceKey("/V", QPDFObjectHandle::newName("/Off"));
      w.replaceKey("/AS", QPDFObjectHandle::newName("/Off"));
    } else {
      w.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
      w.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 8 Tf 0 g"));
      w.replaceKey("/Q", QPDFObjectHandle::newInteger(0));
    }
    attach(w, parent);
  }
  if (!without.count("clear data")) {
    QPDFObjectHandle b = widget("clear data", kClearButton);
    b.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
    b.replaceKey("/Ff", QPDFObjectHandle::newInteger(1 << 16));  // push button
    // With no field list the action resets the whole form, and since no field has a default value
    // the text fields become empty.
    b.replaceKey("/A", QPDFObjectHandle::parse("<< /S /ResetForm >>"));
    b.replaceKey("/MK", QPDFObjectHandle::parse("<< /BG [0.196 0.298 0.482] >>"));
    b.getKey("/MK").replaceKey("/CA", QPDFObjectHandle::newUnicodeString("ล้างข้อมูล"));
    b.replaceKey("/AP", QPDFObjectHandle::newDictionary());
    b.getKey("/AP").replaceKey("/N", buttonFace);
    attach(b, QPDFObjectHandle::newNull());
  }
  page.replaceKey("/Annots", annots);
  QPDFObjectHandle form = QPDFObjectHandle::parse(
      "<< /DA (/Helv 8 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
      "/Encoding /WinAnsiEncoding >> >> >> >>");
  form.replaceKey("/Fields", fields);
  pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object, which picks its platform plugin while it is constructed.
  // The offscreen default lets the tool run without a display, and a value already in the
  // environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: vantora-withholding-form <output.pdf> <regular.ttf> <bold.ttf> [--without <field>]... "
                         "[--checkbox <field>]...\n");
    return 2;
  }
  std::set<std::string> without, checkboxes;
  // Options come in pairs of flag and field name, so a flag at the end without a name is rejected
  // as unknown. Names are not compared with the known fields: a misspelt one has no effect. A
  // field given to both options is left out.
  for (int i = 4; i < args.size(); i += 2) {
    const bool known = i + 1 < args.size() && (args[i] == QLatin1String("--without") || args[i] == QLatin1String("--checkbox"));
    if (!known) {
      std::fprintf(stderr, "vantora-withholding-form: unknown argument %s\n", qPrintable(args[i]));
      return 2;
    }
    (args[i] == QLatin1String("--without") ? without : checkboxes).insert(args[i + 1].toStdString());
  }
  Faces faces;
  // Pairs each font path with the Faces member it fills; the first family in the file is used.
  // addApplicationFont() gives -1 for a file it cannot load.
  for (const auto& [path, family] : {std::pair{args[2], &faces.regular}, std::pair{args[3], &faces.bold}}) {
    const int id = QFontDatabase::addApplicationFont(path);
    *family = id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    if (family->isEmpty()) {
      std::fprintf(stderr, "vantora-withholding-form: cannot read the font %s\n", qPrintable(path));
      return 1;
    }
  }
  try {
    // Must outlive pdf: processMemoryFile() does not copy the bytes, and qpdf reads objects from
    // them as late as write().
    const QByteArray painted = paint(faces);
    QPDF pdf;
    pdf.processMemoryFile("painted", painted.constData(), size_t(painted.size()));
    addForm(pdf, without, checkboxes);
    QPDFWriter w(pdf, args[1].toLocal8Bit().constData());
    w.setDeterministicID(true);
    w.write();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantora-withholding-form: %s\n", e.what());
    return 1;
  }
  return 0;
}
