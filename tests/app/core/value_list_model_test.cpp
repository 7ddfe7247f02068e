#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/core/value_list_model.h"

namespace vantora::test {
namespace {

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

class ValueListModelTest : public ::testing::Test {
 protected:
  ValueListModel<Row> model;
  QSignalSpy count{&model, &ValueListModelBase::countChanged};
};

TEST_F(ValueListModelTest, RolesAreTheGadgetsPropertiesByName) {
  const QHash<int, QByteArray> roles = model.roleNames();
  ASSERT_EQ(roles.size(), 3);
  EXPECT_EQ(roles.value(model.roleOf("name")), QByteArray("name"));
  EXPECT_EQ(roles.value(model.roleOf("weight")), QByteArray("weight"));
  EXPECT_EQ(roles.value(model.roleOf("checked")), QByteArray("checked"));
  EXPECT_EQ(model.roleOf("missing"), -1);
}

TEST_F(ValueListModelTest, DataReadsEachRowsProperties) {
  model.setValues({{QStringLiteral("copper"), 12, true}, {QStringLiteral("tin"), 3, false}});
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.count(), 2);
  EXPECT_EQ(count.count(), 1);
  EXPECT_EQ(model.data(model.index(0), model.roleOf("name")), QVariant(QStringLiteral("copper")));
  EXPECT_EQ(model.data(model.index(1), model.roleOf("weight")), QVariant(3));
  EXPECT_EQ(model.data(model.index(0), model.roleOf("checked")), QVariant(true));
  EXPECT_FALSE(model.data(model.index(2), model.roleOf("name")).isValid()) << "past the end";
  EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 40).isValid()) << "no such role";
  const QVariantMap row = model.get(1);
  EXPECT_EQ(row.value(QStringLiteral("name")), QVariant(QStringLiteral("tin")));
  EXPECT_EQ(row.value(QStringLiteral("weight")), QVariant(3));
  EXPECT_TRUE(model.get(5).isEmpty());
}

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
  EXPECT_EQ(count.count(), 3) << "a reset to the same size does not signal the count";
}

}  // namespace
}  // namespace vantora::test

#include "value_list_model_test.moc"
