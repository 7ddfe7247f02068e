/*
 * Turns the texts typed into a document line into messages, a save state and a regrouped price,
 * and turns cost and category records into lists to choose from. No state is kept between calls,
 * so the caller hands in what has to be remembered, such as whether a save was tried or the last
 * accepted price. The save state is worked out from the same message functions that the fields
 * show, so the two cannot disagree. The nested list built from the costs has the shape that the id
 * lookup by name walks later.
 */
#include "app/modules/document/controllers/partials/document_line_rules.h"

#include "app/modules/product_add/models/product_category.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariantMap>

namespace vantora {

namespace {
bool lineBlank(const QString& text) { return text.trimmed().isEmpty(); }
const QString kAllCategories = QStringLiteral("ทุกหมวดสินค้า");
}  // namespace

QString DocumentLineRules::nameMessage(const QString& text, bool tried, bool saleSide) {
  if (!tried || !lineBlank(text)) return {};
  return saleSide ? QStringLiteral("กรุณากรอกชื่อ") : QStringLiteral("กรุณากรอกรายละเอียด");
}

QString DocumentLineRules::quantityMessage(const QString& text, bool tried) {
  if (lineBlank(text)) return tried ? QStringLiteral("กรุณากรอกจำนวน") : QString();
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // Text that is no number gets the same message as a negative one, and both speak before any save
  // was tried: "abc" and "-1" are refused, "0" passes.
  return ok && value >= 0 ? QString() : QStringLiteral("จำนวนต้องห้ามน้อยกว่า 0");
}

QString DocumentLineRules::priceMessage(const QString& text, bool tried) {
  return tried && lineBlank(text) ? QStringLiteral("กรุณากรอกราคาต่อหน่วย") : QString();
}

bool DocumentLineRules::saveEnabled(const QString& name, const QString& quantity, const QString& price, bool saleSide,
                                    bool expenseTypeChosen, bool tried) {
  const bool valid = nameMessage(name, tried, saleSide).isEmpty() && quantityMessage(quantity, tried).isEmpty() &&
                     priceMessage(price, tried).isEmpty();
  // The messages stay silent on blank fields until a save was tried, so blankness is tested again
  // here; otherwise an untouched form would count as ready to save.
  const bool filled = !lineBlank(name) && !lineBlank(quantity) && !lineBlank(price);
  return valid && filled && (saleSide || expenseTypeChosen);
}

QString DocumentLineRules::cut(const QString& text) { return text.left(kMaxLength); }

QString DocumentLineRules::groupPrice(const QString& text, const QString& previous) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  if (plain.isEmpty()) return {};
  // A digit must come before the point, so ".5" answers `previous`, while "12." passes and lets
  // the decimals be typed next.
  static const QRegularExpression kPrice(QStringLiteral("^(\\d+)(\\.\\d*)?$"));
  const QRegularExpressionMatch m = kPrice.match(plain);
  if (!m.hasMatch()) return previous;
  QString whole = m.captured(1);
  // Leading zeros go as long as a digit follows: "007" becomes "7" and "0" stays.
  whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
  QString grouped;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: "1234567" gets one
    // at i = 1 (6 left) and at i = 4 (3 left), giving "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += whole[i];
  }
  return grouped + m.captured(2);
}

qint64 DocumentLineRules::costIdOf(const QVariantList& groups, const QString& name) {
  qint64 id = 0;
  for (const QVariant& g : groups)
    for (const QVariant& e : g.toMap().value(QStringLiteral("entries")).toList()) {
      const QVariantMap entry = e.toMap();
      // An empty name matches nothing, although groupCosts writes an empty name for a cost that
      // has none.
      if (!name.isEmpty() && entry.value(QStringLiteral("name")).toString() == name)
        id = entry.value(QStringLiteral("id")).toLongLong();
    }
  return id;
}

QString DocumentLineRules::groupHeader(const QString& group) {
  if (group == QLatin1String("COGS")) return QStringLiteral("ต้นทุนขาย");
  if (group == QLatin1String("SELLING")) return QStringLiteral("ค่าใช้จ่ายในการขาย");
  if (group == QLatin1String("ADMIN")) return QStringLiteral("ค่าใช้จ่ายในการบริหาร");
  return group;
}

QString DocumentLineRules::plainDecimal(double value) {
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". From 1e15 on the text
  // has an exponent and is left without ".0".
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

QVariantList DocumentLineRules::groupCosts(const QList<DocumentCostResultModel>& costs) {
  // QMap sorts by key, so the order in which the groups were met is held separately.
  QStringList order;
  QMap<QString, QVariantList> groups;
  for (const DocumentCostResultModel& c : costs) {
    const QString group = c.groupType.value_or(QStringLiteral("อื่นๆ"));
    if (!groups.contains(group)) order << group;
    // A missing id stays an invalid QVariant, which costIdOf reads as 0.
    groups[group].push_back(QVariantMap{{QStringLiteral("name"), c.name.value_or(QString())},
                                        {QStringLiteral("id"), c.id ? QVariant(*c.id) : QVariant()}});
  }
  QVariantList list;
  for (const QString& group : order)
    list.push_back(QVariantMap{{QStringLiteral("group"), group},
                               {QStringLiteral("header"), groupHeader(group)},
                               {QStringLiteral("entries"), groups.value(group)}});
  return list;
}

QVariantList DocumentLineRules::categoryChoices(const QList<ProductCategory>& categories) {
  QVariantList list;
  bool hasAll = false;
  for (const ProductCategory& c : categories) {
    const QString name = c.categoryName.value_or(QStringLiteral("-"));
    if (name == ProductCategory::kUncategorised || name == ProductCategory::kUncategorisedShown) continue;
    hasAll = hasAll || name == kAllCategories;
    list.push_back(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("id"), c.categoryId.value_or(0)}});
  }
  if (!hasAll) list.prepend(QVariantMap{{QStringLiteral("name"), kAllCategories}, {QStringLiteral("id"), 0}});
  return list;
}

}  // namespace vantora
