// The materials kept on this computer: the list under "products" read and written whole, the form's checks,
// and the reload of the list after the form has left.
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/product_add_item/controllers/product_add_controller.h"
#include "app/modules/product_add/services/local_products.h"
#include "app/modules/product_add_item/controllers/product_add_item_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Gives each test its own store on disk. The order of the members matters: deps comes last and is
// destroyed first, so the controllers in it go while the store, navigator and dialogs they refer
// to still exist.
class LocalProductsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // A new random name in a new directory, so no test finds a container opened by another. The
  // checks that the key does not exist depend on this.
  KeyValueContainer& container =
      KeyValueContainer::open(QUuid::createUuid().toString(QUuid::Id128), dir.path());
  LocalProducts store{container};
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  Dependencies deps;

  // Writes the JSON directly and not through LocalProducts, so a test can store elements that lack
  // fields. A failed ASSERT here leaves this helper but not the test that called it.
  void seed(const char* json) { ASSERT_TRUE(await(container.write(LocalProducts::kKey, Json::parse(json)))); }
  ProductAddItemController& openForm(QVariantMap arguments) {
    return *deps.put(new ProductAddItemController({store, navigation, dialogs, QVariant(arguments)}));
  }
  // The same three arguments that the list passes when a row is opened: mode, the product and its
  // index. The last test checks them on the list's side.
  static QVariantMap edit(const Product& p, int index) {
    return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), QVariant::fromValue(p)},
            {QStringLiteral("index"), index}};
  }
  QStringList storedNames() const {
    QStringList names;
    for (const Product& p : store.load()) names << p.name.value_or(QStringLiteral("<none>"));
    return names;
  }
  // Waits until the form has gone back exactly this many times. Saving and removing end later than
  // the call, so tests read the store after this and not before.
  bool closed(int times = 1) {
    return QTest::qWaitFor([&] { return navigation.count(Nav::Back) == times; }, 5000);
  }
};

TEST_F(LocalProductsTest, WithoutTheKeyTheListIsEmptyAndTheFirstSaveCreatesIt) {
  ProductAddController& list = *deps.put(new ProductAddController(store, navigation));
  EXPECT_TRUE(list.names().isEmpty());
  // Loading a missing list must not create it, so reading has no effect on the store.
  EXPECT_FALSE(container.read(LocalProducts::kKey).has_value());

  ProductAddItemController& form = openForm({{QStringLiteral("mode"), QStringLiteral("add")}});
  EXPECT_EQ(form.materialNumber(), QStringLiteral("00000"));
  // The edit methods take the text before and the text after the change, in that order.
  form.editName(QString(), QStringLiteral("  ขวดใส  "));
  form.save();
  ASSERT_TRUE(closed());
  const StoredJson stored = container.read(LocalProducts::kKey);
  ASSERT_TRUE(stored.has_value());
  ASSERT_TRUE(stored->is_array());
  ASSERT_EQ(stored->size(), 1u);
  const Json& element = (*stored)[0];
  EXPECT_EQ(element["name"], Json("  ขวดใส  ")) << "blanks are kept";
  EXPECT_EQ(element["productNumber"], Json("00000"));
  // The kind is checked apart from the value, because the JSON library treats 0 and 0.0 as equal
  // and the comparison below would accept a whole number.
  EXPECT_TRUE(element["price"].is_number_float());
  EXPECT_EQ(element["price"].get<double>(), 0.0) << "an empty price is stored as 0.0";
  EXPECT_EQ(element["isSelected"], Json(false));
}

TEST_F(LocalProductsTest, ElementsReadBackWithTheirFallbacks) {
  // The first element has no name and takes its materialName; the second has no price at all and
  // reads as 0.0; the third takes 3.5 from materialPrice. The first price, 12, is a whole number
  // in the JSON and still reads as a real.
  seed(R"([{"materialName": "ทองแดง", "price": 12}, {"name": "", "materialName": "เหล็ก"}, {"name": "กระป๋อง", "materialPrice": 3.5}])");
  EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("ทองแดง"), QStringLiteral("เหล็ก"), QStringLiteral("กระป๋อง")}));
  const QList<Product> products = store.load();
  EXPECT_EQ(products[0].price, 12.0);
  EXPECT_EQ(products[1].price, 0.0);
  EXPECT_EQ(products[2].price, 3.5);
}

TEST_F(LocalProductsTest, DeletingTheFirstOfThreeKeepsTheOtherTwoInOrder) {
  seed(R"([{"name": "A", "price": 1.0}, {"name": "B", "price": 2.0}, {"name": "C", "price": 3.0}])");
  ProductAddItemController& form = openForm(edit(store.load()[0], 0));
  // The answer to the question is prepared before remove() asks it. Without an Ok the deletion is
  // not confirmed.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  form.remove();
  ASSERT_TRUE(closed());
  // The element at index 0 is taken out and the others move up: B goes from 1 to 0 and C from 2 to
  // 1. An index held from before the deletion would now point at another product.
  EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(LocalProductsTest, EditingReplacesTheElementAtItsPositionAndShowsThePriceAsAReal) {
  seed(R"([{"name": "A", "price": 25, "productNumber": "123"}, {"name": "B", "price": 0.0}])");
  ProductAddItemController& form = openForm(edit(store.load()[0], 0));
  EXPECT_TRUE(form.isEdit());
  // The stored price is the whole number 25, yet the form shows it with its decimal.
  EXPECT_EQ(form.price(), QStringLiteral("25.0"));
  EXPECT_EQ(form.materialNumber(), QStringLiteral("123"));
  form.editName(form.name(), QStringLiteral("A2"));
  // editPrice returns the text the field is to show. A change that is no price gives back the text
  // before it, so 25.0x stays 25.0, while 7.5 on the next line is accepted.
  EXPECT_EQ(form.editPrice(form.price(), QStringLiteral("25.0x")), QStringLiteral("25.0"));
  EXPECT_EQ(form.editPrice(QStringLiteral("25.0"), QStringLiteral("7.5")), QStringLiteral("7.5"));
  form.save();
  ASSERT_TRUE(closed());
  EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("A2"), QStringLiteral("B")}));
  EXPECT_EQ(store.load()[0].price, 7.5);
  // The number was never edited, so it must be carried over from the product that was opened; the
  // save replaces the whole element.
  EXPECT_EQ(store.load()[0].productNumber, QStringLiteral("123"));
}

struct CheckCase {
  const char* name;
  const char* nameText;
  const char* priceText;
  const char* nameMessage;
  const char* priceMessage;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class FormCheck : public LocalProductsTest, public ::testing::WithParamInterface<CheckCase> {};

// Saving with a bad field must show the messages, stay on the form and leave the store without the
// key.
TEST_P(FormCheck, ARefusedFormStoresNothing) {
  const CheckCase& c = GetParam();
  ProductAddItemController& form = openForm({{QStringLiteral("mode"), QStringLiteral("add")}});
  form.editName(QString(), QString::fromUtf8(c.nameText));
  form.editPrice(QString(), QString::fromUtf8(c.priceText));
  form.save();
  // Runs the events once, so that a close or a write queued by mistake has a chance to happen
  // before the checks that nothing did.
  QTest::qWait(0);
  EXPECT_EQ(form.nameMessage(), QString::fromUtf8(c.nameMessage));
  EXPECT_EQ(form.priceMessage(), QString::fromUtf8(c.priceMessage));
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  EXPECT_FALSE(container.read(LocalProducts::kKey).has_value());
}

// A lone point holds no number and is refused when saving. The last case expects both messages
// together, so the check must not stop at the first bad field.
INSTANTIATE_TEST_SUITE_P(Form, FormCheck,
                         ::testing::Values(CheckCase{"NoName", "", "5", "กรุณาระบุชื่อสินค้า", ""},
                                           CheckCase{"LonePointPrice", "ขวด", ".", "", "กรุณาระบุราคา"},
                                           CheckCase{"Both", "", ".", "กรุณาระบุชื่อสินค้า", "กรุณาระบุราคา"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalProductsTest, TheListReadsTheStoreAgainWheneverTheFormHasLeft) {
  seed(R"([{"name": "A"}])");
  ProductAddController& list = *deps.put(new ProductAddController(store, navigation));
  EXPECT_EQ(list.names(), QStringList{QStringLiteral("A")});
  // Changes the store behind the list's back, in place of what a form would do. The list still
  // holds one name until something makes it read again.
  seed(R"([{"name": "A"}, {"name": "B"}])");
  // The recording navigator hands back at once, as a back press would.
  list.openRow(0);
  // Opening the row is what leads to the reload: the names go from 1 to 2 with no other call to
  // the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.names().size() == 2; }, 5000));
  EXPECT_FALSE(list.isLoading());
  const QVariantMap arguments = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_EQ(arguments.value(QStringLiteral("mode")).toString(), QStringLiteral("edit"));
  EXPECT_EQ(arguments.value(QStringLiteral("index")).toInt(), 0);
  // The product travels inside the arguments as a value, so the form gets its data without looking
  // into the store.
  EXPECT_EQ(arguments.value(QStringLiteral("data")).value<Product>().name, QStringLiteral("A"));
  list.openAdd();
  // Checked without waiting, so openAdd() must have navigated by the time it returns. The count is
  // asserted first because the next line reads the last entry and expects it to be the new one.
  ASSERT_EQ(navigation.count(Nav::ToNamed), 2);
  EXPECT_EQ(navigation.argumentsOf(Nav::ToNamed).back().toMap().value(QStringLiteral("mode")).toString(), QStringLiteral("add"));
}

}  // namespace
}  // namespace vantora::test
