/*
 * Checks that ValueListModel turns a gadget's properties into roles, reads rows through data() and
 * get(), and signals changes as item views expect. Rows go in through setValues(), append() or
 * replace() and are read back by looking a role up by property name. A second row type, with
 * optional fields, checks that an absent field reads as null and a present one as its bare value.
 * Positions outside the list are tried on reads and on changes, and lead to empty results or no
 * effect.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/core/value_list_model.h"

#include <optional>

namespace vantora::test {
namespace {

// The three properties are the three roles the first test expects, so a property added here
// changes that count.
struct Row {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(bool checked MEMBER checked)

 public:
  QString name;
  int weight = 0;
  bool checked = false;
};

// A record as the server gives it: every field may be absent.
struct OptionalRow {
  Q_GADGET
  Q_PROPERTY(std::optional<QString> name MEMBER name)
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<int> rank MEMBER rank)
  Q_PROPERTY(std::optional<double> weight MEMBER weight)
  Q_PROPERTY(std::optional<bool> active MEMBER active)

 public:
  std::optional<QString> name;
  std::optional<qint64> id;
  std::optional<int> rank;
  std::optional<double> weight;
  std::optional<bool> active;
};

class ValueListModelTest : public ::testing::Test {
 protected:
  ValueListModel<Row> model;
  // Declared after the model because it connects to it on construction. It counts from the empty
  // model on.
  QSignalSpy count{&model, &ValueListModelBase::countChanged};
};

TEST_F(ValueListModelTest, RolesAreTheGadgetsPropertiesByName) {
  const QHash<int, QByteArray> roles = model.roleNames();
  ASSERT_EQ(roles.size(), 3);
  EXPECT_EQ(roles.value(model.roleOf("name")), QByteArray("name"));
  EXPECT_EQ(roles.value(model.roleOf("weight")), QByteArray("weight"));
  EXPECT_EQ(roles.value(model.roleOf("checked")), QByteArray("checked"));
  // An unknown name gives -1 and not some valid role, so a misspelt name cannot read another
  // property.
  EXPECT_EQ(model.roleOf("missing"), -1);
}

TEST_F(ValueListModelTest, DataReadsEachRowsProperties) {
  model.setValues({{QStringLiteral("copper"), 12, true}, {QStringLiteral("tin"), 3, false}});
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.count(), 2);
  // Going from 0 to 2 rows in one call is one change of the count, not one for each row.
  EXPECT_EQ(count.count(), 1);
  EXPECT_EQ(model.data(model.index(0), model.roleOf("name")), QVariant(QStringLiteral("copper")));
  EXPECT_EQ(model.data(model.index(1), model.roleOf("weight")), QVariant(3));
  EXPECT_EQ(model.data(model.index(0), model.roleOf("checked")), QVariant(true));
  EXPECT_FALSE(model.data(model.index(2), model.roleOf("name")).isValid()) << "past the end";
  EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 40).isValid()) << "no such role";
  const QVariantMap row = model.get(1);
  EXPECT_EQ(row.value(QStringLiteral("name")), QVariant(QStringLiteral("tin")));
  EXPECT_EQ(row.value(QStringLiteral("weight")), QVariant(3));
  // A row outside the list gives a map without keys, unlike an absent optional field, whose key
  // stays in the map.
  EXPECT_TRUE(model.get(5).isEmpty());
}

// Each kind of change has its own signal, so a view can keep its position and selection on an
// append, a replace or a remove, and has to start over only after setValues().
TEST_F(ValueListModelTest, ChangesAreSignalledAsViewsNeedThem) {
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  model.append({QStringLiteral("a"), 1, false});
  model.append({QStringLiteral("b"), 2, false});
  ASSERT_EQ(inserted.count(), 2);
  EXPECT_EQ(inserted.at(1).at(1).toInt(), 1) << "inserted at the end";

  model.replace(0, {QStringLiteral("a"), 10, true});
  ASSERT_EQ(changed.count(), 1);
  // The first argument of dataChanged is the top-left index, here the replaced row.
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
  EXPECT_EQ(model.at(0).weight, 10);
  model.replace(7, {});  // out of range: nothing
  EXPECT_EQ(changed.count(), 1);

  model.remove(0);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(model.at(0).name, QStringLiteral("b"));
  model.remove(-1);
  EXPECT_EQ(removed.count(), 1);

  model.setValues({{QStringLiteral("c"), 3, false}});
  EXPECT_EQ(reset.count(), 1);
  // The three signals are 0 to 1 and 1 to 2 from the appends and 2 to 1 from the remove. The
  // replace and the final setValues() leave the size as it was.
  EXPECT_EQ(count.count(), 3) << "a reset to the same size does not signal the count";
}

struct OptionalCase {
  // Serves both as the role's name for data() and as the key for get().
  const char* property;
  OptionalRow row;
  QVariant expected;  // invalid: null in QML
};

class OptionalFieldTest : public ::testing::TestWithParam<OptionalCase> {};

// Reads the field by both ways, data() and get(), since they must agree.
TEST_P(OptionalFieldTest, ReadsAsTheValueOrNull) {
  const OptionalCase& c = GetParam();
  ValueListModel<OptionalRow> model;
  model.setValues({c.row});
  const QVariant data = model.data(model.index(0), model.roleOf(c.property));
  const QVariant fromGet = model.get(0).value(QString::fromLatin1(c.property));
  if (!c.expected.isValid()) {
    EXPECT_FALSE(data.isValid()) << data.typeName();
    EXPECT_FALSE(fromGet.isValid()) << fromGet.typeName();
    EXPECT_TRUE(model.get(0).contains(QString::fromLatin1(c.property))) << "the key is there, with null";
    return;
  }
  // QVariant compares numbers of different types by value, so an int 0 equals a qint64 0. The type
  // therefore needs its own check.
  EXPECT_EQ(data.metaType(), c.expected.metaType()) << data.typeName();
  EXPECT_EQ(data, c.expected);
  EXPECT_EQ(fromGet, c.expected);
}

// Builds a row with one field set and the others absent. A plain function pointer is enough
// because the lambdas passed in capture nothing.
OptionalRow with(void (*set)(OptionalRow&)) {
  OptionalRow row;
  set(row);
  return row;
}

// The present values include an empty string, 0 and false, which must not be mistaken for absent
// ones. The id 9000000001 does not fit into 32 bits, so a conversion to int on the way would show.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OptionalFieldTest,
    ::testing::Values(
        OptionalCase{"name", with([](OptionalRow& r) { r.name = QStringLiteral("Somchai"); }),
                     QVariant(QStringLiteral("Somchai"))},
        OptionalCase{"name", with([](OptionalRow& r) { r.name = QString(); }), QVariant(QString())},
        OptionalCase{"name", OptionalRow{}, QVariant()},
        OptionalCase{"id", with([](OptionalRow& r) { r.id = 9000000001LL; }), QVariant(qint64(9000000001LL))},
        OptionalCase{"id", OptionalRow{}, QVariant()},
        OptionalCase{"rank", with([](OptionalRow& r) { r.rank = 0; }), QVariant(0)},
        OptionalCase{"rank", OptionalRow{}, QVariant()},
        OptionalCase{"weight", with([](OptionalRow& r) { r.weight = 12.5; }), QVariant(12.5)},
        OptionalCase{"weight", OptionalRow{}, QVariant()},
        OptionalCase{"active", with([](OptionalRow& r) { r.active = false; }), QVariant(false)},
        OptionalCase{"active", OptionalRow{}, QVariant()}));

// plainValue() unwraps optionals; a value of another type has to come back with type and content
// unchanged.
TEST(ValueListModelPlainValue, LeavesOtherTypesAsTheyAre) {
  EXPECT_EQ(ValueListModelBase::plainValue(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
  const QVariant list = QVariant(QStringList{QStringLiteral("a")});
  EXPECT_EQ(ValueListModelBase::plainValue(list), list);
}

}  // namespace
}  // namespace vantora::test

#include "value_list_model_test.moc"
