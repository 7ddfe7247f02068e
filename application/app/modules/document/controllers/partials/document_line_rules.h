#pragma once
// The rules of the line dialog of the document form: field messages, the save state, the name limit, the
// grouped expense types and the material categories it offers. The dialog reads them as a singleton.
#include "app/modules/document/models/document_results.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

struct ProductCategory;

class DocumentLineRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Quantity and salvage texts: digits, at most one point and two decimals.
  Q_PROPERTY(QString amountPattern READ amountPattern CONSTANT)

 public:
  static constexpr int kMaxLength = 30;
  using QObject::QObject;
  static QString amountPattern() { return QStringLiteral("^\\d*\\.?\\d{0,2}$"); }

  // "" when the value passes. Empty values speak only after a save was tried.
  Q_INVOKABLE static QString nameMessage(const QString& text, bool tried, bool saleSide);
  Q_INVOKABLE static QString quantityMessage(const QString& text, bool tried);
  Q_INVOKABLE static QString priceMessage(const QString& text, bool tried);
  Q_INVOKABLE static bool saveEnabled(const QString& name, const QString& quantity, const QString& price, bool saleSide,
                                      bool expenseTypeChosen, bool tried);
  // The first 30 characters.
  Q_INVOKABLE static QString cut(const QString& text);
  // A typed price with thousands separators ("1500.5" -> "1,500.5"); a text that is no price is refused
  // (answers `previous`).
  Q_INVOKABLE static QString groupPrice(const QString& text, const QString& previous);
  // The id of the expense type named `name` (the later of two of one name); 0 when none.
  Q_INVOKABLE static qint64 costIdOf(const QVariantList& groups, const QString& name);
  Q_INVOKABLE static QString groupHeader(const QString& group);

  // 2 -> "2.0", 1500.5 -> "1500.5": the shortest text, at least one decimal, no separators.
  static QString plainDecimal(double value);
  // [{header, entries: [{name, id}]}] in the order the groups are first met; no group is "อื่นๆ".
  static QVariantList groupCosts(const QList<DocumentCostResultModel>& costs);
  // [{name, id}]: without the uncategorised group; "ทุกหมวดสินค้า" first (id 0) when the catalogue has none.
  static QVariantList categoryChoices(const QList<ProductCategory>& categories);
};

}  // namespace vantora
