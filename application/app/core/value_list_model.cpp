/*
 * Maps each property of a gadget's meta-object to one model role and reads it from the raw row
 * pointer that the subclass supplies through valueAt(). Views go through roleNames() and data(),
 * while get() reads a whole row at once. Both reads end in plainValue(), so optionals look the
 * same either way.
 */
#include "app/core/value_list_model.h"

#include <QMetaProperty>

#include <optional>

namespace vantora {

namespace {
// Property i has role kFirstRole + i, so Qt::UserRole + 3 reads property 2.
constexpr int kFirstRole = Qt::UserRole + 1;

// Returns whether the type matched, not whether a value was held: an empty optional also gives
// true.
template <typename T>
bool unwrapOptional(QVariant& value) {
  if (value.metaType() != QMetaType::fromType<std::optional<T>>()) return false;
  const auto* held = static_cast<const std::optional<T>*>(value.constData());
  // The right side is built completely before the assignment replaces the storage that held points
  // into.
  value = held->has_value() ? QVariant::fromValue(**held) : QVariant();
  return true;
}

}  // namespace

QVariant ValueListModelBase::plainValue(QVariant value) {
  // The chain stops at the first matching type; a value of another type passes through unchanged.
  unwrapOptional<QString>(value) || unwrapOptional<qint64>(value) || unwrapOptional<int>(value) ||
      unwrapOptional<double>(value) || unwrapOptional<bool>(value);
  return value;
}

ValueListModelBase::ValueListModelBase(const QMetaObject& gadget, QObject* parent)
    : QAbstractListModel(parent), gadget_(gadget) {}

int ValueListModelBase::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant ValueListModelBase::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= size()) return {};
  const int property = role - kFirstRole;
  if (property < 0 || property >= gadget_.propertyCount()) return {};
  return plainValue(gadget_.property(property).readOnGadget(valueAt(index.row())));
}

QHash<int, QByteArray> ValueListModelBase::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < gadget_.propertyCount(); ++i) names.insert(kFirstRole + i, gadget_.property(i).name());
  return names;
}

QVariantMap ValueListModelBase::get(int row) const {
  QVariantMap map;
  if (row < 0 || row >= size()) return map;
  for (int i = 0; i < gadget_.propertyCount(); ++i) {
    const QMetaProperty property = gadget_.property(i);
    map.insert(QString::fromLatin1(property.name()), plainValue(property.readOnGadget(valueAt(row))));
  }
  return map;
}

int ValueListModelBase::roleOf(const char* property) const {
  const int i = gadget_.indexOfProperty(property);
  return i < 0 ? -1 : kFirstRole + i;
}

void ValueListModelBase::rowsReplaced(int row) {
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

}  // namespace vantora
