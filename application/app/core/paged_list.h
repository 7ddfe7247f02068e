#pragma once
// A list that the server hands out page by page, searched by a text that the user types:
//   PagedList<Customer> customers([&service](qint64 page, qint64 size, QString search) {
//     return service.searchPage(page, size, search);  // a coroutine that takes its arguments by value
//   });
//   customers.reload();              // the first page of the current search
//   customers.setSearch("som");      // a request once the typing has paused for the debounce
// It is the view's model: rows are the gadget's properties (as ValueListModel), the view asks for the next
// page through fetchNextPage() when it reaches the end, and the state (loading, errorText, hasMore, search)
// are properties. One request runs at a time; an answer to an older search or reload is dropped.
#include "app/core/controller.h"
#include "app/core/value_list_model.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantora {

class ClockTimer;

// Where a page stands in the whole list, as the server's page record says it.
struct PageInfo {
  qint64 number = 0;  // the page's number; the first page is 0
  qint64 size = 0;    // rows per page
  bool last = true;   // no page after this one
};

// The answer to one page request: the page and its rows, or the text of what went wrong.
template <typename T>
struct PageAnswer {
  PageInfo page;
  std::vector<T> rows;
  QString error;  // non-empty: the request failed, rows and page are not used

  static PageAnswer failure(QString text) {
    PageAnswer answer;
    answer.error = std::move(text);
    return answer;
  }
};

class PagedListBase : public ValueListModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  // A page after the loaded ones exists and may be asked for now (nothing runs, no error shows).
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
  // A first page of the current search has arrived.
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)

 public:
  static constexpr qint64 kDefaultDebounceMs = 500;
  static constexpr qint64 kDefaultPageSize = 20;
  ~PagedListBase() override;

  QString search() const { return search_; }
  // Takes the text at once; the first page of it is asked for when no other keystroke follows within the
  // debounce.
  void setSearch(const QString& text);
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool hasMore() const;
  bool loaded() const { return loaded_; }
  qint64 debounceMs() const { return debounceMs_; }
  void setDebounceMs(qint64 ms) { debounceMs_ = ms; }
  qint64 pageSize() const { return pageSize_; }
  void setPageSize(qint64 size) { pageSize_ = size > 0 ? size : kDefaultPageSize; }
  // The page record of the last page that arrived.
  const PageInfo& lastPage() const { return page_; }

  // The first page of the current search now (a pending debounce is dropped); what runs is dropped.
  Q_INVOKABLE void reload();
  // After an error: the page that failed once more.
  Q_INVOKABLE void retry();
  // The next page, when hasMore.
  Q_INVOKABLE void fetchNextPage();

  // The item-model side stays off: QML's delegate model asks fetchMore() after every reset and insertion,
  // wherever the view stands, which would load pages nobody scrolled to. The view asks at its end
  // (ListView.onAtYEndChanged: fetchNextPage()).
  bool canFetchMore(const QModelIndex&) const override { return false; }
  void fetchMore(const QModelIndex&) override {}

 signals:
  void searchChanged();
  void stateChanged();

 protected:
  explicit PagedListBase(const QMetaObject& gadget, QObject* parent);

  // Starts the request of `page`; the answer comes back through answered(generation, ...).
  virtual void request(quint64 generation, qint64 page, qint64 size, QString search) = 0;
  // The rows of an answer: replace the list (first page) or append to it.
  virtual void takeRows(void* rows, bool replace) = 0;
  virtual void clearRows() = 0;

  // The end of request(generation): dropped unless generation is the newest.
  void answered(quint64 generation, const PageInfo& page, void* rows, const QString& error);

 private:
  void start(qint64 page);

  QString search_;
  qint64 debounceMs_ = kDefaultDebounceMs;
  qint64 pageSize_ = kDefaultPageSize;
  std::unique_ptr<ClockTimer> debounce_;
  quint64 generation_ = 0;
  qint64 requestedPage_ = 0;
  PageInfo page_;
  bool loading_ = false;
  bool loaded_ = false;
  QString errorText_;
};

template <typename T>
class PagedList final : public PagedListBase {
 public:
  using Fetch = std::function<QCoro::Task<PageAnswer<T>>(qint64 page, qint64 size, QString search)>;

  explicit PagedList(Fetch fetch, QObject* parent = nullptr)
      : PagedListBase(T::staticMetaObject, parent), fetch_(std::move(fetch)) {}

  const std::vector<T>& values() const { return values_; }
  const T& at(int row) const { return values_.at(static_cast<std::size_t>(row)); }

 private:
  int size() const override { return static_cast<int>(values_.size()); }
  const void* valueAt(int row) const override { return &values_[static_cast<std::size_t>(row)]; }

  void request(quint64 generation, qint64 page, qint64 size, QString search) override {
    run(LifetimeGuard(this), this, generation, fetch_, page, size, std::move(search));
  }

  // Holds the task until it ends; the list may be gone by then, so the guard is checked first.
  static detail::Launched run(LifetimeGuard guard, PagedList* list, quint64 generation, Fetch fetch,
                              qint64 page, qint64 size, QString search) {
    PageAnswer<T> answer;
    try {
      auto task = fetch(page, size, std::move(search));
      answer = co_await task;
    } catch (const std::exception& error) {
      answer = PageAnswer<T>::failure(QString::fromUtf8(error.what()));
    } catch (...) {
      answer = PageAnswer<T>::failure(QStringLiteral("unknown error"));
    }
    if (!guard.alive()) co_return;
    list->answered(generation, answer.page, &answer.rows, answer.error);
  }

  void takeRows(void* rows, bool replace) override {
    auto& incoming = *static_cast<std::vector<T>*>(rows);
    const int before = size();
    if (replace) {
      beginResetModel();
      values_ = std::move(incoming);
      endResetModel();
    } else if (!incoming.empty()) {
      beginInsertRows(QModelIndex(), before, before + static_cast<int>(incoming.size()) - 1);
      for (T& value : incoming) values_.push_back(std::move(value));
      endInsertRows();
    }
    if (before != size()) emit countChanged();
  }

  void clearRows() override {
    if (values_.empty()) return;
    beginResetModel();
    values_.clear();
    endResetModel();
    emit countChanged();
  }

  Fetch fetch_;
  std::vector<T> values_;
};

}  // namespace vantora
