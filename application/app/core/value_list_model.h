#pragma once
// A list model over a vector of Q_GADGET values: one role per property of the gadget, named as the
// property, so a delegate declares `required property string code` and binds. The roles and the reading
// are in the untyped ValueListModelBase (value_list_model.cpp); ValueListModel<T> only holds the vector.
// A property of type std::optional of QString, int, qint64, double or bool reads as its value, or as null
// (an invalid QVariant) when it is empty, so a record with optional fields serves as a row as it is.
//   ValueListModel<LanguageChoice> choices;  choices.setValues({...});  choices.replace(1, changed);
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace vantora {

class ValueListModelBase : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  int count() const { return size(); }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // The row as a map of property name to value (empty for a row that does not exist).
  Q_INVOKABLE QVariantMap get(int row) const;
  // The role of a property; -1 when the gadget has no such property.
  int roleOf(const char* property) const;
  // A property's value as a delegate sees it: an optional unwrapped, or null when empty.
  static QVariant plainValue(QVariant value);

 signals:
  void countChanged();

 protected:
  ValueListModelBase(const QMetaObject& gadget, QObject* parent);
  virtual int size() const = 0;
  virtual const void* valueAt(int row) const = 0;
  void rowsReplaced(int row);  // every role of the row changed

 private:
  const QMetaObject& gadget_;
};

template <typename T>
class ValueListModel final : public ValueListModelBase {
 public:
  explicit ValueListModel(QObject* parent = nullptr) : ValueListModelBase(T::staticMetaObject, parent) {}

  const std::vector<T>& values() const { return values_; }
  const T& at(int row) const { return values_.at(static_cast<std::size_t>(row)); }

  void setValues(std::vector<T> values) {
    const int before = size();
    beginResetModel();
    values_ = std::move(values);
    endResetModel();
    if (before != size()) emit countChanged();
  }
  void append(T value) {
    beginInsertRows(QModelIndex(), size(), size());
    values_.push_back(std::move(value));
    endInsertRows();
    emit countChanged();
  }
  // Several rows at the end in one insertion: a view keeps its place.
  void appendAll(std::vector<T> values) {
    if (values.empty()) return;
    beginInsertRows(QModelIndex(), size(), size() + static_cast<int>(values.size()) - 1);
    for (T& value : values) values_.push_back(std::move(value));
    endInsertRows();
    emit countChanged();
  }
  void replace(int row, T value) {
    if (row < 0 || row >= size()) return;
    values_[static_cast<std::size_t>(row)] = std::move(value);
    rowsReplaced(row);
  }
  void remove(int row) {
    if (row < 0 || row >= size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    values_.erase(values_.begin() + row);
    endRemoveRows();
    emit countChanged();
  }

 private:
  int size() const override { return static_cast<int>(values_.size()); }
  const void* valueAt(int row) const override { return &values_[static_cast<std::size_t>(row)]; }

  std::vector<T> values_;
};

}  // namespace vantora
