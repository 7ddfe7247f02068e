/*
 * Holds the rules behind the customer filter and tag dialogs. Filter choices become a Change that
 * is applied to the working selection, and variants carry the selection to and from QML. The tag
 * state keeps the full list, the search text and the chosen ids apart, and works out the visible
 * tags on each read. Changes are announced through one shared signal per class.
 */
#include "app/widget/customer_filter.h"

#include <QRegularExpression>

#include <algorithm>

#include "service/localization_service.h"

namespace vantora {

// A clear flag wins over a value given for the same field. From grade "VIP" and tag 7, a change
// with only type "JURISTIC" keeps both and adds the type.
CustomerFilterSelection CustomerFilterSelection::copyWith(const Change& change) const {
  CustomerFilterSelection next;
  next.grade = change.clearGrade ? std::nullopt : (change.grade ? change.grade : grade);
  next.type = change.clearType ? std::nullopt : (change.type ? change.type : type);
  next.tagId = change.clearTag ? std::nullopt : (change.tagId ? change.tagId : tagId);
  return next;
}

QVariantMap CustomerFilterSelection::toVariant() const {
  QVariantMap map;
  if (grade) map.insert(QStringLiteral("grade"), *grade);
  if (type) map.insert(QStringLiteral("type"), *type);
  if (tagId) map.insert(QStringLiteral("tagId"), *tagId);
  return map;
}

// An empty grade or type counts as absent, and a tagId that is no whole number is dropped, while 0
// is kept as an id.
CustomerFilterSelection CustomerFilterSelection::fromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  CustomerFilterSelection s;
  const auto text = [&](const char* key) -> std::optional<QString> {
    const QVariant v = map.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
  };
  s.grade = text("grade");
  s.type = text("type");
  const QVariant tag = map.value(QStringLiteral("tagId"));
  bool ok = false;
  const qint64 id = tag.toLongLong(&ok);
  if (tag.isValid() && !tag.isNull() && ok) s.tagId = id;
  return s;
}

// Also replaces the working selection, so choices made before are lost.
void CustomerFilterState::setInitial(const QVariant& value) {
  initial_ = value;
  set(CustomerFilterSelection::fromVariant(value));
}

void CustomerFilterState::set(const CustomerFilterSelection& next) {
  working_ = next;
  emit changed();
}

void CustomerFilterState::chooseGrade(const QString& grade) {
  CustomerFilterSelection::Change change;
  if (grade.isEmpty()) change.clearGrade = true;
  else change.grade = grade;
  set(working_.copyWith(change));
}

void CustomerFilterState::chooseType(const QString& type) {
  CustomerFilterSelection::Change change;
  if (type.isEmpty()) change.clearType = true;
  else change.type = type;
  set(working_.copyWith(change));
}

// A text that holds a number works too: "12" chooses tag 12, while "abc" clears the tag.
void CustomerFilterState::chooseTag(const QVariant& tagId) {
  bool ok = false;
  const qint64 id = tagId.toLongLong(&ok);
  CustomerFilterSelection::Change change;
  if (!tagId.isValid() || tagId.isNull() || !ok) change.clearTag = true;
  else change.tagId = id;
  set(working_.copyWith(change));
}

void CustomerFilterState::clear() { set({}); }

// Trimming after each removed sign also catches signs with blanks between them: "# # New  Customer
// " becomes "new customer".
QString CustomerTagState::normalize(const QString& text) {
  QString s = text.trimmed();
  while (s.startsWith(QLatin1Char('#'))) s = s.mid(1).trimmed();
  // The Unicode option lets \s match blanks beyond ASCII; being static, the pattern is built once.
  static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  s.replace(blanks, QStringLiteral(" "));
  return s.toLower();
}

void CustomerTagState::setTags(const QVariantList& tags) {
  tags_ = tags;
  emit changed();
}

// The limit is not applied here: twelve initial ids all stay chosen, and toggle() then adds none
// until fewer than ten remain.
void CustomerTagState::setInitialIds(const QVariantList& ids) {
  initialIds_ = ids;
  working_.clear();  // a copy: the caller's set stays as it was
  for (const QVariant& id : ids) working_.insert(id.toLongLong());
  error_.clear();
  emit changed();
}

void CustomerTagState::setSearch(const QString& text) {
  if (search_ == text) return;
  search_ = text;
  emit changed();
}

// Search and names pass through the same normalize(), so case, a leading "#" and extra blanks
// don't matter. A search of just "#" becomes empty and shows all tags.
QVariantList CustomerTagState::visibleTags() const {
  const QString needle = normalize(search_);
  if (needle.isEmpty()) return tags_;
  QVariantList visible;
  for (const QVariant& tag : tags_) {
    if (normalize(tag.toMap().value(QStringLiteral("name")).toString()).contains(needle)) visible.append(tag);
  }
  return visible;
}

QVariantList CustomerTagState::chosenIds() const {
  // QSet has no fixed order; sorting gives the same list for the same choice.
  QList<qint64> ids(working_.begin(), working_.end());
  std::sort(ids.begin(), ids.end());
  QVariantList list;
  for (qint64 id : ids) list.append(id);
  return list;
}

QString CustomerTagState::emptyNote() const {
  const AppLocalizations& l = LocalizationService::local();
  return normalize(search_).isEmpty() ? l.txtCustomerTagNone() : l.txtCustomerTagNotFound();
}

bool CustomerTagState::isChosen(const QVariant& id) const { return working_.contains(id.toLongLong()); }

// Removing works even at the limit. With ten ids chosen, an eleventh leaves the set as it is and
// sets the error, which stays until a toggle succeeds or new initial ids arrive.
void CustomerTagState::toggle(const QVariant& id) {
  const qint64 tag = id.toLongLong();
  if (working_.contains(tag)) {
    working_.remove(tag);
    error_.clear();
  } else if (working_.size() < kMaximum) {
    working_.insert(tag);
    error_.clear();
  } else {
    error_ = LocalizationService::local().txtCustomerTagLimit(QString::number(kMaximum));
  }
  emit changed();
}

}  // namespace vantora
