// The filled withholding-tax certificate read back by standard tools: qpdf's JSON gives every field's
// value, kind, alignment, box and appearance; poppler finds each value drawn inside its field's box, and
// renders the page as a picture. A template built without a field still gives the file.
#include "app/modules/document/views/pdf/withholding_tax_form.h"
#include "app/shared/pdf/pdf_read.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace vantora::test {
namespace {

using nlohmann::json;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;  // points, from the page's top left
  double width() const { return right - left; }
  // Edges count as inside, so a word centred exactly on a border is still found.
  bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct FormField {
  QString value;
  std::string type;
  // Text alignment as PDF codes it: 0 is left, 1 centred, 2 right.
  int quadding = 0;
  Box box;
  bool drawn = false;  // the widget has a normal appearance stream
};

struct ReadBack {
  std::map<QString, FormField> fields;  // by full name
  std::vector<QString> order;
  bool needAppearances = false;
};

// Runs qpdf for the form fields and the raw objects. Parsing is done without exceptions, so broken
// output gives a discarded value that is not an object; readBack tests for that before it uses the
// result.
json qpdfJson(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), QStringLiteral("--json-key=qpdf"), pdf});
  EXPECT_TRUE(p.waitForFinished(60000));
  // qpdf also exits with a code other than 0 when it merely warns, so a damaged but readable file
  // fails here too.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
}

// A string of qpdf's JSON: "u:" text as it stands, "b:" UTF-16 in hex.
QString jsonText(const json& v) {
  // A field without a value has JSON null here and becomes a null QString.
  if (!v.is_string()) return {};
  const std::string s = v.get<std::string>();
  if (s.rfind("u:", 0) == 0) return QString::fromStdString(s.substr(2));
  if (s.rfind("b:", 0) == 0) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(s.substr(2)));
    // The bytes FE FF mark big-endian UTF-16. Each pair makes one code unit, so 0E 01 becomes
    // U+0E01, and a lone last byte is ignored. Without the uchar casts, bytes from 80 up could be
    // negative and spoil the combined value.
    if (bytes.startsWith("\xFE\xFF")) {
      QString out;
      for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) out += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
      return out;
    }
    return QString::fromLatin1(bytes);
  }
  // Strings without a prefix, such as the name "/Off" of a check box, are kept whole.
  return QString::fromStdString(s);
}

// Joins two views of the same file: the list of form fields gives name, value, type and alignment,
// and the raw objects give what that list lacks, namely the box and the appearance of each field's
// widget.
ReadBack readBack(const QString& pdf) {
  const json j = qpdfJson(pdf);
  ReadBack r;
  EXPECT_TRUE(j.is_object()) << "qpdf gave no JSON for " << pdf.toStdString();
  if (!j.is_object()) return r;
  std::map<std::string, json> objects;
  // The second element of "qpdf" maps the objects. Cutting "obj:" off a key leaves the form "12 0
  // R", the same text that references use, so a reference can be looked up directly.
  for (const auto& [key, value] : j.at("qpdf").at(1).items())
    if (key.rfind("obj:", 0) == 0) objects[key.substr(4)] = value;
  const auto dictOf = [&](const std::string& ref) { return objects.at(ref).at("value"); };
  for (const json& f : j.at("acroform").at("fields")) {
    FormField field;
    field.value = jsonText(f.at("value"));
    field.type = f.at("fieldtype").get<std::string>();
    field.quadding = f.at("quadding").get<int>();
    const json widget = dictOf(f.at("annotation").at("object").get<std::string>());
    const json rect = widget.at("/Rect");
    // PDF measures upwards from the bottom of the page and poppler's boxes downwards from the top,
    // so y is flipped and the upper edge rect[3] becomes top. A rectangle from 700 to 720 gets top
    // 122 and bottom 142.
    const double pageHeight = 842;
    field.box = {rect[0].get<double>(), pageHeight - rect[3].get<double>(), rect[2].get<double>(), pageHeight - rect[1].get<double>()};
    field.drawn = widget.contains("/AP") && widget.at("/AP").contains("/N");
    const QString name = QString::fromStdString(f.at("fullname").get<std::string>());
    r.order.push_back(name);
    r.fields[name] = field;
  }
  // A stream object has "stream" and no "value": a const json's [] on a missing key reads past the map.
  for (const auto& [ref, o] : objects) {
    const auto value = o.find("value");
    // The form's dictionary is recognised by holding both keys. If no object has both, the flag
    // stays false, which is also the PDF default.
    if (value != o.end() && value->is_object() && value->contains("/Fields") && value->contains("/NeedAppearances"))
      r.needAppearances = value->at("/NeedAppearances").get<bool>();
  }
  return r;
}

struct Word {
  QString text;
  double x, y;  // its centre
};

// Reads the word boxes poppler writes as HTML and reduces each to its centre. A centre still falls
// in the right field when the glyphs reach slightly over the border.
std::vector<Word> pdfWords(const QString& pdf) {
  const QString html = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const QRegularExpression re(
      QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<Word> words;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(5), (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                     (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2});
  }
  return words;
}

// The words drawn inside `box`, run together: poppler breaks Thai words where it drops a mark.
bool drawnInside(const std::vector<Word>& words, const QString& text, const Box& box) {
  QString inside;
  for (const Word& w : words)
    if (box.holds(w.x, w.y)) inside += w.text;
  // Both sides go through bare, so the same reduction applies to the drawn text and to the text
  // looked for.
  return bare(inside).contains(bare(text));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  // The path is returned after the local QFile is destroyed, which flushes and closes it; the
  // tools started later therefore read the complete file.
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// A payment record with chosen amounts. The tax id has just five digits, to show the grouping of a
// short id in the filled form.
ExpenseHistoryData payment(double paid, double withheld) {
  ExpenseHistoryData d;
  d.type = QStringLiteral("PAYMENT_VOCHER");
  d.documentDate = QStringLiteral("2025-01-05");
  d.customerName = QStringLiteral("Somchai Transport");
  d.customerTax = QStringLiteral("31005");
  d.customerAddress = QStringLiteral("12/3 Moo 4 Bang Bua Thong");
  d.totalAmount = JsonNumber{paid};
  d.withHoldingTaxAmount = JsonNumber{withheld};
  return d;
}

Branch shop() {
  Branch b;
  b.taxId = QStringLiteral("0105551234567");
  b.billName = QStringLiteral("ร้านรับซื้อของเก่าทดสอบ");
  b.address = QStringLiteral("99 Phahonyothin Road Bangkok");
  return b;
}

QString valueOf(const WithholdingCertificate::Fields& fields, const char* name) {
  for (const auto& [n, v] : fields)
    if (n == QLatin1String(name)) return v;
  return QStringLiteral("<none>");
}

// Every line the filler logs while it runs.
class LoggedLines {
 public:
  LoggedLines() {
    // Set before the handler is installed, because the handler uses this pointer from its first
    // message on.
    lines_ = this;
    // Qt takes a plain function pointer, so the lambda can't capture anything and reaches the
    // object through the static pointer. Messages are collected and not passed on to the previous
    // handler.
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines_->lines << text; });
  }
  ~LoggedLines() {
    // The old handler comes back before the pointer is cleared; in the other order a message in
    // between would go through a null pointer.
    qInstallMessageHandler(previous_);
    lines_ = nullptr;
  }
  QStringList lines;

 private:
  // One pointer is shared by the whole class, so just one LoggedLines may be alive at a time.
  static inline LoggedLines* lines_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

TEST(WithholdingTaxForm, EachValueIsStoredAndDrawnInItsOwnFieldAndTheClearButtonGoes) {
  QTemporaryDir dir;
  const QString templateFile = WithholdingTaxForm::templatePath();
  ASSERT_TRUE(QFile::exists(templateFile)) << templateFile.toStdString();
  const ReadBack blank = readBack(templateFile);
  // Fatal, as the later checks compare the filled form with these blank fields by name.
  ASSERT_EQ(blank.fields.size(), 16u) << "fifteen text fields and the clear button";
  EXPECT_EQ(blank.fields.at(QStringLiteral("clear data")).type, "/Btn");
  for (const char* nested : {"date14.0", "pay1.13.0", "tax1.13.0", "pay1.14", "tax1.14"})
    EXPECT_EQ(blank.fields.count(QString::fromLatin1(nested)), 1u) << nested << ": a kid under its dotted parent";

  const WithholdingCertificate::Fields fields = WithholdingCertificate::fieldValues(payment(4115, 123.45), shop());
  // Has to exist before the filling starts, or the lines checked below would be lost.
  LoggedLines log;
  const WithholdingTaxForm::Result made = WithholdingTaxForm::fillFromAssets(fields);
  ASSERT_TRUE(made.ok()) << made.error.toStdString();
  EXPECT_TRUE(made.skipped.isEmpty()) << made.skipped.join(u',').toStdString();
  EXPECT_TRUE(log.lines.contains(QStringLiteral("Field Name: 'date14.0', Type: text box"))) << log.lines.join(u'\n').toStdString();
  EXPECT_TRUE(log.lines.contains(QStringLiteral("Field Name: 'clear data', Type: push button")));
  // The log shows the text that was written: 123.45 cut to 123.4 and put in the money form.
  EXPECT_TRUE(log.lines.contains(QStringLiteral("✅ Assigned '123   .40' to field: tax1.13.0")));
  const QString pdf = writeFile(dir, QStringLiteral("filled.pdf"), made.bytes);

  const ReadBack filled = readBack(pdf);
  EXPECT_EQ(filled.fields.count(QStringLiteral("clear data")), 0u);
  EXPECT_FALSE(filled.needAppearances) << "the appearances are drawn: no reader redraws them";
  // The template's 16 fields less the clear button.
  ASSERT_EQ(filled.fields.size(), 15u);
  for (const auto& [name, value] : fields) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_EQ(filled.fields.count(name), 1u);
    const FormField& f = filled.fields.at(name);
    EXPECT_EQ(f.value, value);
    EXPECT_TRUE(f.drawn);
    // The amount in words is the one right-aligned field, and its box is also 10 points narrower
    // than in the template; the other boxes keep their width.
    EXPECT_EQ(f.quadding, name == QLatin1String("total") ? 2 : 0);
    if (name == QLatin1String("total")) EXPECT_DOUBLE_EQ(f.box.width(), blank.fields.at(name).box.width() - 10);
    else EXPECT_DOUBLE_EQ(f.box.width(), blank.fields.at(name).box.width());
  }
  EXPECT_EQ(filled.fields.at(QStringLiteral("tax1.13.0")).value, QStringLiteral("123   .40")) << "cut to tenths";
  EXPECT_EQ(filled.fields.at(QStringLiteral("pay1.14")).value, QStringLiteral("4,115   .00"));
  EXPECT_EQ(filled.fields.at(QStringLiteral("id1")).value, QStringLiteral("0 1055 51234 56 7"));
  EXPECT_EQ(filled.fields.at(QStringLiteral("id1_2")).value, QStringLiteral("3 1005 ")) << "a short id gets the blanks it reaches";
  EXPECT_EQ(filled.fields.at(QStringLiteral("total")).value, QStringLiteral("หนึ่งร้อยยี่สิบสามบาทสี่สิบสตางค์"));

  // The drawn text: each value's words inside its own box.
  const std::vector<Word> words = pdfWords(pdf);
  // One telling piece of each value is enough here, since the complete stored values were compared
  // above. A stored value alone does not prove that its text is drawn, or drawn in the right
  // place.
  const std::vector<std::pair<const char*, QString>> seen{
      {"id1", QStringLiteral("51234")},      {"name1", QStringLiteral("ร้านรับซื้อของเก่าทดสอบ")}, {"add1", QStringLiteral("Phahonyothin")},
      {"id1_2", QStringLiteral("1005")},     {"name2", QStringLiteral("Transport")},          {"add2", QStringLiteral("Bua")},
      {"date14.0", QStringLiteral("มกราคม")}, {"pay1.13.0", QStringLiteral("4,115")},          {"tax1.13.0", QStringLiteral(".40")},
      {"pay1.14", QStringLiteral("4,115")},  {"tax1.14", QStringLiteral("123")},             {"year_pay", QStringLiteral("2568")},
      {"month_pay", QStringLiteral("มกราคม")}, {"date_pay", QStringLiteral("5")},
      {"total", QStringLiteral("หนึ่งร้อยยี่สิบสามบาทสี่สิบสตางค์")}};
  for (const auto& [name, word] : seen)
    EXPECT_TRUE(drawnInside(words, word, filled.fields.at(QString::fromLatin1(name)).box)) << name << " should show " << word.toStdString();
  // Right-aligned: the words end near the narrowed box's right edge.
  const Box total = filled.fields.at(QStringLiteral("total")).box;
  // A word's centre right of the box's middle shows the alignment in the drawing itself, not just
  // in the stored setting. That the box holds words at all follows from the check of "total"
  // above.
  for (const Word& w : words)
    if (total.holds(w.x, w.y)) EXPECT_GT(w.x, total.left + total.width() / 2) << "the words sit on the right";
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("document-certificate.png"), 100).isNull());
}

// A template that lacks "id1_2" and "clear data" and has "date_pay" as a check box: both named fields are
// logged and skipped, the check box stays as it was, the others are filled.
TEST(WithholdingTaxForm, ATemplateWithoutAFieldStillGivesTheFileWithTheOthersFilled) {
  QTemporaryDir dir;
  const QString templateFile = dir.filePath(QStringLiteral("without-id1_2.pdf"));
  QProcess tool;
  // Builds the special template at run time with the form tool: each --without leaves out one
  // field, and --checkbox changes the kind of another.
  tool.start(QStringLiteral(VANTORA_WITHHOLDING_FORM_TOOL),
             {templateFile, QStringLiteral(VANTORA_SARABUN_REGULAR), QStringLiteral(VANTORA_SARABUN_BOLD), QStringLiteral("--without"),
              QStringLiteral("id1_2"), QStringLiteral("--without"), QStringLiteral("clear data"), QStringLiteral("--checkbox"),
              QStringLiteral("date_pay")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const ReadBack blank = readBack(templateFile);
  // Makes sure the tool did as asked; with an ordinary template the checks of skipped fields below
  // would have nothing to test.
  ASSERT_EQ(blank.fields.count(QStringLiteral("id1_2")), 0u);
  ASSERT_EQ(blank.fields.at(QStringLiteral("date_pay")).type, "/Btn");

  // A withholding of 0.05 is cut to nothing: zero in figures and in words.
  const WithholdingCertificate::Fields fields = WithholdingCertificate::fieldValues(payment(1.5, 0.05), shop());
  LoggedLines log;
  // fill takes the template's bytes and the font path directly, which lets the test put its own
  // template in place of the one that fillFromAssets uses.
  const WithholdingTaxForm::Result made = WithholdingTaxForm::fill(readFile(templateFile), fields, WithholdingTaxForm::fontPath());
  ASSERT_TRUE(made.ok()) << made.error.toStdString();
  // The order counts in this comparison. "clear data" is absent from the template too but is not
  // listed, because it is not among the values to fill.
  EXPECT_EQ(made.skipped, (QStringList{QStringLiteral("id1_2"), QStringLiteral("date_pay")}));
  EXPECT_TRUE(log.lines.contains(QStringLiteral("Error: Field 'id1_2' not found."))) << log.lines.join(u'\n').toStdString();
  EXPECT_FALSE(log.lines.filter(QStringLiteral("'date_pay' is not a text-box field")).isEmpty()) << log.lines.join(u'\n').toStdString();
  const ReadBack filled = readBack(writeFile(dir, QStringLiteral("filled.pdf"), made.bytes));
  // Sixteen fields less the two left out; the check box still counts although it was skipped.
  EXPECT_EQ(filled.fields.size(), 14u);
  EXPECT_EQ(filled.fields.count(QStringLiteral("id1_2")), 0u);
  EXPECT_FALSE(filled.fields.at(QStringLiteral("date_pay")).drawn) << "the check box is left as it was";
  // "/Off" is the unchecked state, so the date's "5" was not written into the check box.
  EXPECT_EQ(filled.fields.at(QStringLiteral("date_pay")).value, QStringLiteral("/Off"));
  for (const auto& [name, value] : fields)
    if (name != QLatin1String("id1_2") && name != QLatin1String("date_pay")) EXPECT_EQ(filled.fields.at(name).value, value) << name.toStdString();
  EXPECT_EQ(filled.fields.at(QStringLiteral("tax1.14")).value, QStringLiteral("0   .00"));
  EXPECT_EQ(filled.fields.at(QStringLiteral("total")).value, QStringLiteral("ศูนย์บาทถ้วน"));
  EXPECT_EQ(valueOf(fields, "pay1.13.0"), QStringLiteral("1   .50")) << "the amount paid is not cut";
}

TEST(WithholdingTaxForm, AnUnreadableTemplateOrFontIsAnErrorAndNoFile) {
  const WithholdingCertificate::Fields fields = WithholdingCertificate::fieldValues(payment(100, 3), shop());
  // The bytes begin like a PDF but hold no document, so the failure has to come from reading the
  // content, not from a missing header.
  WithholdingTaxForm::Result made = WithholdingTaxForm::fill(QByteArrayLiteral("%PDF-1.7 not a document"), fields, WithholdingTaxForm::fontPath());
  EXPECT_FALSE(made.ok());
  EXPECT_TRUE(made.bytes.isEmpty());
  // Here the template is good and the font file is missing. The error must name the font's path,
  // which tells this failure apart from a bad template.
  made = WithholdingTaxForm::fill(readFile(WithholdingTaxForm::templatePath()), fields, QStringLiteral("/nonexistent/Sarabun.ttf"));
  EXPECT_FALSE(made.ok());
  EXPECT_TRUE(made.error.contains(QStringLiteral("/nonexistent/Sarabun.ttf"))) << made.error.toStdString();
}

}  // namespace
}  // namespace vantora::test
