// Every list model that the app's views bind: the row gadgets of the screens in ValueListModel, server
// records as rows, and the paged list. QAbstractItemModelTester watches each through fill, append,
// replace, remove and reset, and no role reaches a view as an opaque std::optional.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMetaProperty>

#include "app/core/clock.h"
#include "app/core/paged_list.h"
#include "app/core/value_list_model.h"
#include "app/modules/asset/controllers/asset_controller.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer/models/customer_row.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/customer_add/models/customer_group.h"
#include "app/modules/language/models/language_choice.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/modules/notification_inbox/models/notification_card.h"
#include "app/modules/payment/models/payment_method_card.h"
#include "app/modules/weighing/controllers/product_search_menu.h"
#include "app/modules/weighing/controllers/vehicle_search_menus.h"
#include "app/modules/weighing/models/weighing_view_rows.h"
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"
#include "app/modules/weighing_serial/models/scale_device_row.h"
#include "support/fake_pager.h"

#include <functional>
#include <string>
#include <vector>

namespace vantora::test {
namespace {

// A row with the named properties set (the others keep their defaults).
template <typename T>
T row(const QVariantMap& values) {
  T value;
  for (auto it = values.begin(); it != values.end(); ++it) {
    // indexOfProperty gives -1 for a name the gadget does not declare. The check reports the
    // misspelt key, and the guard below keeps that index from being used, so the remaining keys
    // are still written.
    const int i = T::staticMetaObject.indexOfProperty(it.key().toLatin1().constData());
    EXPECT_GE(i, 0) << it.key().toStdString();
    if (i >= 0) {
      // writeOnGadget converts the variant to the property's type and returns false when it can't,
      // so a value of the wrong kind in a case fails here, under its key, and not later as a row
      // that silently kept its default.
      EXPECT_TRUE(T::staticMetaObject.property(i).writeOnGadget(&value, it.value())) << it.key().toStdString();
    }
  }
  return value;
}

// Every role of every row reads as a value a view knows (or as null), the same as get() gives.
void expectPlainRoles(const ValueListModelBase& model) {
  // A failed ASSERT leaves only this helper, not its caller. Here it means that a model without
  // roles is reported once, while the caller goes on with its next step.
  const QHash<int, QByteArray> roles = model.roleNames();
  ASSERT_FALSE(roles.isEmpty());
  for (int r = 0; r < model.rowCount(); ++r) {
    const QVariantMap map = model.get(r);
    for (auto it = roles.begin(); it != roles.end(); ++it) {
      const QVariant value = model.data(model.index(r), it.key());
      // An unset optional has to arrive as an invalid variant, which has no type name to check.
      // The comparison below still covers it: map.value() is invalid for a missing key too, so
      // get() may leave the key out or hold a null.
      if (value.isValid()) {
        EXPECT_FALSE(QByteArray(value.typeName()).startsWith("std::optional")) << it.value().toStdString();
      }
      EXPECT_EQ(value, map.value(QString::fromLatin1(it.value()))) << it.value().toStdString();
    }
  }
}

// Takes one model through every kind of change with the same rows. With rows A and B: the fill
// gives A B, append A B A, replace(0) B B A, remove(1) B A, so the count is back at 2 and the
// remaining rows are not in their first order.
template <typename T>
void exercise(std::vector<T> rows) {
  // Two rows are the least that make front() and back() different, so that replace(0) really
  // changes a row.
  ASSERT_GE(rows.size(), 2u);
  ValueListModel<T> model;
  // The tester is attached while the model is still empty, so it sees the signals of the first
  // fill as well. In Fatal mode the first broken model rule ends the whole test program. It is
  // declared after the model and so goes away before it.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setValues(rows);
  EXPECT_EQ(model.rowCount(), static_cast<int>(rows.size()));
  expectPlainRoles(model);
  model.append(rows.front());
  model.replace(0, rows.back());
  model.remove(1);
  EXPECT_EQ(model.rowCount(), static_cast<int>(rows.size()));
  expectPlainRoles(model);
  // A page of rows at the end in one insertion, and an empty page that inserts nothing.
  model.appendAll(rows);
  model.appendAll({});
  // The n rows left by the steps above plus the n appended in one go; the empty page must add
  // none.
  EXPECT_EQ(model.rowCount(), 2 * static_cast<int>(rows.size()));
  expectPlainRoles(model);
  model.setValues({});
  EXPECT_EQ(model.rowCount(), 0);
}

// One list model under test. The rows are built inside run, when the test executes, and not while
// the static table below is initialised, so a failed check in row() belongs to a running test.
struct ModelCase {
  const char* name;
  std::function<void()> run;
};
// GoogleTest finds this by argument lookup and prints the name; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ListModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ListModels, PassTheModelTester) { GetParam().run(); }

// Each name becomes the suffix of a test name, so it must be unique and hold only letters, digits
// and underscores. Most cases fill different properties in their rows, so a role is seen both with
// a set value and with its default.
const ModelCase kModels[] = {
    {"SavedScaleCards", [] {
       WeighingTool serial;
       serial.name = QStringLiteral("Counter");
       serial.connectionType = QStringLiteral("Serial");
       serial.baudRate = 9600;
       WeighingTool ble;
       ble.connectionType = QStringLiteral("Bluetooth");
       ble.bluetoothDeviceId = QStringLiteral("AA:01");
       // One serial and one Bluetooth tool: the baud rate is set only in the first and the device
       // id only in the second, so the cards are made from records with different gaps.
       exercise(weighingToolCards({{0, serial}, {1, ble}}));
     }},
    {"HomeMenus", [] {
       exercise(std::vector<HomeMenuEntry>{
           row<HomeMenuEntry>({{"key", "/setting"}, {"label", "Settings"}}),
           row<HomeMenuEntry>({{"key", "logout"}, {"dimmed", true}, {"available", false}}),
           row<HomeMenuEntry>({{"placeholder", true}})});
     }},
    {"PaymentMethods", [] {
       exercise(std::vector<PaymentMethodCard>{row<PaymentMethodCard>({{"methodId", 1}, {"name", "Cash"}}),
                                               row<PaymentMethodCard>({{"hasSwitch", true}, {"switchedOn", true}})});
     }},
    {"ScaleDevices", [] {
       exercise(std::vector<ScaleDeviceRow>{row<ScaleDeviceRow>({{"title", "/dev/ttyUSB0"}}),
                                            row<ScaleDeviceRow>({{"title", "AA:01"}, {"connecting", true}})});
     }},
    {"NotificationCards", [] {
       exercise(std::vector<NotificationCard>{row<NotificationCard>({{"itemId", "qc1"}, {"showsQcFlag", true}}),
                                              row<NotificationCard>({{"title", "Prices"}, {"isRead", true}})});
     }},
    {"LanguageChoices", [] {
       exercise(std::vector<LanguageChoice>{row<LanguageChoice>({{"code", "th"}, {"label", "ไทย"}}),
                                            row<LanguageChoice>({{"code", "en"}, {"label", "English"}})});
     }},
    {"AssetRows", [] {
       AssetModel car;
       car.name = QStringLiteral("Company car");
       car.picture = QStringLiteral("http://127.0.0.1/images/car.png");
       car.purchaseValue = 480000;
       car.remainingUsefulLife = 47;
       // These rows come from the controller's own conversion, not from row(). The empty
       // AssetModel sends a record with nothing filled in through the same conversion.
       exercise(std::vector<AssetRow>{AssetController::rowOf(car), AssetController::rowOf(AssetModel{})});
     }},
    {"HeldBills", [] {
       exercise(std::vector<HeldBillRow>{
           row<HeldBillRow>({{"billId", 7}, {"chips", QStringList{"Copper"}}}),
           row<HeldBillRow>({{"code", "TX-1"}, {"isBuy", false}})});
     }},
    {"ItemIndex", [] {
       exercise(std::vector<ItemIndexRow>{row<ItemIndexRow>({{"number", 1}, {"materialName", "Copper"}}),
                                          row<ItemIndexRow>({{"number", 2}, {"hasDeduction", true}})});
     }},
    {"ProductSearchRows", [] {
       exercise(std::vector<ProductSearchRow>{
           row<ProductSearchRow>({{"isHeader", true}, {"categoryName", "Metal"}}),
           row<ProductSearchRow>({{"count", 2}, {"names", QStringList{"Copper", "Tin"}},
                                  {"selectable", QVariantList{true, false}}})});
     }},
    {"CustomerRecords", [] {
       Customer named;
       named.id = 5;
       named.name = QStringLiteral("Somchai");
       named.isBuyer = true;
       // The records themselves serve as rows here. A default Customer has no name, so its role
       // must read as null and not as an optional.
       exercise(std::vector<Customer>{named, Customer{}});
     }},
    {"CustomerRows", [] {
       exercise(std::vector<CustomerRow>{row<CustomerRow>({{"name", "Somchai"}, {"gradeKey", "VIP"}, {"tagCount", 2}}),
                                         row<CustomerRow>({{"isMember", true}, {"canTag", true}})});
     }},
    {"CustomerSearchRows", [] {
       exercise(std::vector<CustomerSearchRow>{
           row<CustomerSearchRow>({{"name", "Somchai"}, {"gradeText", "VIP"}, {"gradeKey", "VIP"}, {"tagCount", 1}}),
           row<CustomerSearchRow>({{"tel", "081"}, {"isMember", true}, {"canTag", true}})});
     }},
    {"VehicleSearchRows", [] {
       exercise(std::vector<CarSearchRow>{row<CarSearchRow>({{"plate", "กข - 1 กรุงเทพมหานคร"}, {"owner", "ก"}}),
                                          CarSearchRow{}});
       exercise(std::vector<TruckSearchRow>{row<TruckSearchRow>({{"license", "70-1"}, {"imageUrl", "http://127.0.0.1/t.png"}}),
                                            TruckSearchRow{}});
     }},
    {"CustomerGroups", [] { exercise(std::vector<CustomerGroup>{CustomerGroup{1, QStringLiteral("ก")}, CustomerGroup{}}); }},
    {"CarRecords", [] {
       Car car;
       car.prefix = QStringLiteral("1กข");
       car.weight = 1500.5;
       exercise(std::vector<Car>{car, Car{}});
     }},
    {"PagedCustomers", [] {
       // The list delays a search by its debounce time, so the test drives the clock itself and
       // does not wait.
       ScopedFakeClock clock;
       std::vector<Customer> all;
       for (int i = 0; i < 25; ++i) {
         Customer c;
         c.id = i;
         // Only odd ids get a name: 1, 3 and so on up to 23, which makes 12 named customers and 13
         // without a name.
         if (i % 2) c.name = QStringLiteral("Som %1").arg(i);
         all.push_back(c);
       }
       // The pager's filter: an empty search matches everyone, and a customer without a name
       // counts as empty text, so no other search finds it.
       FakePager<Customer> pager(all, [](const Customer& c, const QString& search) {
         return search.isEmpty() || c.name.value_or(QString()).contains(search);
       });
       PagedList<Customer> list(pager.fetch());
       list.setPageSize(10);
       QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
       list.reload();
       pager.answerLast();
       list.fetchNextPage();
       pager.answerLast();
       // Two answered pages of 10 out of 25 customers; the last 5 were not asked for.
       EXPECT_EQ(list.rowCount(), 20);
       expectPlainRoles(list);
       list.setSearch(QStringLiteral("Som"));
       // The search request goes out only once the debounce time has passed. Without this step the
       // newest request would still be the second page, and the failure below would hit the wrong
       // one.
       clock->advance(list.debounceMs());
       pager.fail(pager.requests.size() - 1, QStringLiteral("offline"));
       EXPECT_EQ(list.rowCount(), 0);
       list.retry();
       pager.answerLast();
       // Twelve customers match, and retry() brings the first page of 10 for the same search.
       EXPECT_EQ(list.rowCount(), 10);
       expectPlainRoles(list);
     }},
};

INSTANTIATE_TEST_SUITE_P(App, ListModels, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
