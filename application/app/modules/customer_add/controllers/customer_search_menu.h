#pragma once
// The customer picker of a landscape screen's right panel: three kind tabs, the search, the type, grade and
// tag filter, each customer's grade and tags, "no customer" and the add form. Online it pages the
// platform's search 1000 records a page while a page comes back full (and while the tab's rows do not fill
// the list); offline it filters the home's customers on the device. It keeps no choice: a pick goes to the
// host's callback. The host makes one menu each time the list opens and deletes it when it closes, so every
// menu starts from page 0; answers that come after that are dropped. Its work is its own controller
// tasks: they end quietly once the menu is gone or its host closed.
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/shared/models/customer_tag.h"
#include "app/widget/customer_filter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace vantora {

class ICustomerService;
class ICustomerTagService;
class IDialogs;

// One entry of the list as the view draws it.
struct CustomerSearchRow {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString tel MEMBER tel)
  Q_PROPERTY(bool isMember MEMBER isMember)
  Q_PROPERTY(QString gradeText MEMBER gradeText)
  Q_PROPERTY(QString gradeKey MEMBER gradeKey)
  Q_PROPERTY(int tagCount MEMBER tagCount)
  Q_PROPERTY(bool canTag MEMBER canTag)

 public:
  QString name;       // "-" without one
  QString tel;        // empty without one
  bool isMember = false;
  QString gradeText;  // empty: no badge
  QString gradeKey;   // "RECURRING", "VIP" or "NORMAL": the badge's colour
  int tagCount = 0;
  bool canTag = false;  // has an id, and the shop was online when the row was made
  bool operator==(const CustomerSearchRow&) const = default;
};

class CustomerSearchMenu : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen that shows it")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleChanged)
  Q_PROPERTY(bool isFetching READ isFetching NOTIFY isFetchingChanged)
  Q_PROPERTY(int filterCount READ filterCount NOTIFY filterSelectionChanged)
  Q_PROPERTY(bool isOnline READ isOnline CONSTANT)

 public:
  enum Tab { CustomerTab = 0, BuyerTab = 1, SupplierTab = 2 };
  static constexpr qint64 kPageSize = 1000;
  static constexpr qint64 kSearchDebounceMs = 600;
  static inline const QString kTagNoticeTitle = QStringLiteral("ป้ายกำกับ");
  static inline const QString kTagSaveFailed = QStringLiteral("บันทึกป้ายกำกับไม่สำเร็จ");

  struct Services {
    ICustomerService* customers = nullptr;
    ICustomerTagService* tags = nullptr;
    IDialogs* dialogs = nullptr;
    std::function<bool()> isOfflineModeEnabled;
    std::function<std::vector<Customer>()> shopCustomers;  // the home's list, read offline
    std::function<QCoro::Task<>()> fetchDataCustomer;      // reloads the home's list
    // Opens a route and awaits its result (the host keeps its page open meanwhile).
    std::function<QCoro::Task<QVariant>(QString route, QVariant arguments)> openRoute;
  };

  struct Inputs {
    bool startOnBuyerTab = false;
    QString initialSearchText;
    QString previousRoute;  // the host's route, handed to the add form
    std::function<void(const Customer&)> onSelected;
  };

  // A host that is a Controller closes the menu when it closes itself.
  CustomerSearchMenu(Services services, Inputs inputs, QObject* parent = nullptr);
  ~CustomerSearchMenu() override;

  // The tags and the first page, started side by side. The host calls it once, after wiring.
  void start();

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  int selectedTab() const { return selectedTab_; }
  ValueListModelBase* rows() { return &rows_; }
  int visibleCount() const { return static_cast<int>(visible_.size()); }
  bool isFetching() const { return isFetching_; }
  int filterCount() const { return filterSelection_.activeCount(); }
  const CustomerFilterSelection& filterSelection() const { return filterSelection_; }
  bool isOnline() const;
  bool hasMorePages() const { return hasMorePages_; }
  qint64 nextPage() const { return nextPage_; }
  const std::vector<CustomerTag>& usableTags() const { return usableTags_; }
  // What the list shows, in order.
  std::vector<Customer> visibleCustomers() const;
  const std::vector<CustomerSearchRow>& rowValues() const { return rows_.values(); }

  // Offline: the grade and the type of the filter when set, and a keyword (lower case, trimmed) that the
  // lower-case name or phone holds. The tag is not applied.
  static bool passesOfflineFilter(const Customer& customer, const QString& keyword,
                                  const CustomerFilterSelection& filter);
  static CustomerSearchRow rowOf(const Customer& customer, bool online);

  Q_INVOKABLE void selectTab(int tab);
  Q_INVOKABLE void choose(int row);
  Q_INVOKABLE void chooseNoCustomer();
  // The list came within 200 px of its end.
  Q_INVOKABLE void loadMore();
  // After the frame that drew a page: a list that cannot scroll asks for the next page.
  Q_INVOKABLE void loadMoreIfNotScrollable(bool scrollable);
  Q_INVOKABLE void openFilter();
  Q_INVOKABLE void openTags(int row);
  Q_INVOKABLE void addCustomer();

  ControllerTask<> refreshCustomers();
  ControllerTask<> fetchNextPage();
  ControllerTask<> openFilterDialog();
  ControllerTask<> openTagDialog(int row);
  ControllerTask<> goToCustomerAddView();

 signals:
  void searchTextChanged();
  void selectedTabChanged();
  void visibleChanged();
  void isFetchingChanged();
  void filterSelectionChanged();
  // Online rows were shown; the view answers with loadMoreIfNotScrollable after the next frame.
  void pageShown();

 private:
  struct Entry {
    Customer customer;
    CustomerSearchRow row;
    QString nameLower;
    QString telLower;
  };
  static Entry entryOf(const Customer& customer, bool online);
  ControllerTask<> loadTags();
  void filterCustomers();
  void setFetching(bool value);
  bool passesTab(const Customer& customer) const;

  Services services_;
  Inputs inputs_;
  QString searchText_;
  int selectedTab_ = CustomerTab;
  CustomerFilterSelection filterSelection_;
  bool isFetching_ = false;
  std::vector<Entry> loaded_;        // online: the pages since the last refresh; offline: the home's list
  std::vector<std::size_t> visible_;  // indexes into loaded_
  ValueListModel<CustomerSearchRow> rows_;
  std::vector<CustomerTag> usableTags_;
  qint64 nextPage_ = 0;
  bool hasMorePages_ = true;
  quint64 searchGeneration_ = 0;
  std::unique_ptr<ClockTimer> searchDebounce_;
};

}  // namespace vantora
