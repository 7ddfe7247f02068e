#pragma once
// The customer list ("/customer-add"). Without a previous route it is the register (a tap opens the form
// in edit mode); with one it is a picker (a tap closes it with {"customer"}). Online it pages the
// platform's search 1000 records a page while a page comes back full; the kind tabs filter on this side.
// Offline it filters the home's customer list on the device. Every load has a generation: the answer of
// a load that a refresh overtook is dropped, so the rows and `page` belong to the current search.
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/customer/models/customer_row.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/shared/models/customer_tag.h"
#include "app/widget/customer_filter.h"

#include <QList>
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
class INavigator;

// The route's arguments: a map (or the weighing screen's CustomerAddArguments); anything else is none.
struct CustomerListArguments {
  QString previousRoute;
  QList<int> sellIndexes{0};  // an int adds itself, a list is taken whole; absent or another kind: [0]
  QString searchText;
  bool needFocusOnFirstEmptySearchResult = false;
  static CustomerListArguments fromVariant(const QVariant& value);
};

class CustomerAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int customerCount READ customerCount NOTIFY customerListChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE debounceRefreshData NOTIFY searchTextChanged)
  Q_PROPERTY(QList<int> selectedTabIndexes READ selectedTabIndexes NOTIFY selectedTabIndexesChanged)
  // The same kinds as a list the view can search.
  Q_PROPERTY(QVariantList selectedKinds READ selectedKinds NOTIFY selectedTabIndexesChanged)
  Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
  Q_PROPERTY(int filterCount READ filterCount NOTIFY filterSelectionChanged)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled CONSTANT)
  Q_PROPERTY(bool canUseTags READ canUseTags CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(bool showsNoCustomerButton READ showsNoCustomerButton CONSTANT)
  Q_PROPERTY(QString previousRoute READ previousRoute CONSTANT)

 public:
  static constexpr qint64 kPageSize = 1000;
  static constexpr qint64 kSearchDebounceMs = 600;
  static constexpr qint64 kPullRefreshMs = 1000;
  static inline const QString kTagSnackTitle = QStringLiteral("ป้ายกำกับ");
  static inline const QString kTagSaveFailed = QStringLiteral("บันทึกป้ายกำกับไม่สำเร็จ");

  // What the list reads of the signed-in shop.
  struct Shop {
    std::function<bool()> isOfflineModeEnabled;
    std::function<std::vector<Customer>()> customers;  // the home's list, for offline use
    std::function<bool()> isLandscapeImageEnabled;
  };

  CustomerAddController(ICustomerService& customers, ICustomerTagService& tags, Shop shop, INavigator& navigator,
                        IDialogs& dialogs, const QVariant& arguments, QObject* parent = nullptr);
  ~CustomerAddController() override;

  bool isLoading() const { return isLoading_; }
  bool hasMore() const { return hasMore_; }
  qint64 page() const { return page_; }
  ValueListModelBase* rows() { return &rows_; }
  const QList<Customer>& customerList() const { return customerList_; }
  int customerCount() const { return static_cast<int>(customerList_.size()); }
  QString searchText() const { return searchText_; }
  QList<int> selectedTabIndexes() const { return selectedTabIndexes_; }
  QVariantList selectedKinds() const {
    QVariantList kinds;
    for (int kind : selectedTabIndexes_) kinds << kind;
    return kinds;
  }
  QStringList tabs() const;
  const CustomerFilterSelection& filterSelection() const { return filterSelection_; }
  int filterCount() const { return filterSelection_.activeCount(); }
  const std::vector<CustomerTag>& usableTags() const { return usableTags_; }
  bool isOfflineModeEnabled() const;
  bool canUseTags() const { return !isOfflineModeEnabled(); }
  bool landscapeLayout() const;
  QString previousRoute() const { return previousRoute_; }
  bool showsNoCustomerButton() const;

  ControllerTask<> fetchData();
  ControllerTask<> refreshData();
  // The form's refresh after a save or a delete: started, not awaited.
  void startRefresh() { launch(refreshData()); }
  // The search field's change: the list starts again 600 ms (Clock time) after the last keystroke.
  void debounceRefreshData(const QString& text);
  ControllerTask<> loadTags();
  // The records of the last page that pass the selected kinds, in order.
  QList<Customer> filterCustomersByType() const;
  // The kinds of a shown row as tab indexes.
  Q_INVOKABLE QList<int> convertCustomerIndex(int index) const;
  // Offline: tel begins with the keyword, else name does (taken literally), and the filter's grade and
  // legal form hold; the tag is not applied.
  static bool passesOfflineFilter(const Customer& customer, const QString& keyword,
                                  const CustomerFilterSelection& filter);

  // The view's hooks.
  Q_INVOKABLE void loadMore();             // the end of the list came within 200 px
  Q_INVOKABLE void loadMoreIfNotScrollable(bool scrollable);  // after the frame that drew a page
  Q_INVOKABLE void pullToRefresh();        // a second later, the list starts again
  Q_INVOKABLE void toggleTab(int index);
  Q_INVOKABLE bool isTabSelected(int index) const { return selectedTabIndexes_.contains(index); }
  Q_INVOKABLE void openRow(int row);
  Q_INVOKABLE void addCustomer();
  Q_INVOKABLE void chooseNoCustomer();
  Q_INVOKABLE void openFilter();
  Q_INVOKABLE void openTags(int row);

  ControllerTask<> openTagDialog(int row);
  ControllerTask<> openFilterDialog();
  ControllerTask<> addFlow();

 signals:
  void isLoadingChanged();
  void hasMoreChanged();
  void customerListChanged();
  void searchTextChanged();
  void selectedTabIndexesChanged();
  void filterSelectionChanged();
  // The first load found nothing for the opener's text: the view focuses the field and selects it all.
  void selectSearchTextRequested();
  // A page has been put into the list; the view answers with loadMoreIfNotScrollable after the next frame.
  void pageShown();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  ControllerTask<> start();
  ControllerTask<> openEditor(QVariantMap arguments);
  void setLoading(bool value);
  void setHasMore(bool value);
  void showRows();
  void appendRows(const QList<Customer>& customers);
  CustomerRow rowOf(const Customer& customer) const;

  ICustomerService& customers_;
  ICustomerTagService& tags_;
  Shop shop_;
  INavigator& navigator_;
  IDialogs& dialogs_;
  QString previousRoute_;
  bool focusOnEmptyResult_ = false;
  bool isLoading_ = false;
  bool hasMore_ = true;
  qint64 page_ = 0;
  quint64 generation_ = 0;
  QString searchText_;
  QList<int> selectedTabIndexes_;
  CustomerFilterSelection filterSelection_;
  std::vector<CustomerTag> usableTags_;
  QList<Customer> pageCustomers_;
  QList<Customer> customerList_;
  ValueListModel<CustomerRow> rows_;
  std::unique_ptr<ClockTimer> debounceTimer_;
  std::unique_ptr<ClockTimer> refreshTimer_;
};

}  // namespace vantora
