#include "app/core/paged_list.h"

#include "app/core/clock.h"

namespace vantora {

PagedListBase::PagedListBase(const QMetaObject& gadget, QObject* parent) : ValueListModelBase(gadget, parent) {}

PagedListBase::~PagedListBase() = default;

bool PagedListBase::hasMore() const { return loaded_ && !loading_ && errorText_.isEmpty() && !page_.last; }

void PagedListBase::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  emit searchChanged();
  // Each keystroke restarts the wait, so a burst of typing asks once. The fired timer is kept until the
  // next keystroke or reload: it is not destroyed from inside its own callback.
  debounce_ = Clock::instance().startTimer(debounceMs_, [this] { start(0); }, this);
}

void PagedListBase::reload() {
  debounce_.reset();
  start(0);
}

void PagedListBase::retry() {
  if (errorText_.isEmpty() || loading_) return;
  start(loaded_ ? requestedPage_ : 0);
}

void PagedListBase::fetchNextPage() {
  if (!hasMore()) return;
  start(page_.number + 1);
}

void PagedListBase::start(qint64 page) {
  // A new generation makes the answer of whatever still runs stale.
  const quint64 generation = ++generation_;
  requestedPage_ = page;
  if (page == 0) loaded_ = false;
  loading_ = true;
  errorText_.clear();
  emit stateChanged();
  request(generation, page, pageSize_, search_);
}

void PagedListBase::answered(quint64 generation, const PageInfo& page, void* rows, const QString& error) {
  if (generation != generation_) return;
  loading_ = false;
  if (!error.isEmpty()) {
    errorText_ = error;
    // A failed first page shows the error alone, not the rows of an earlier search.
    if (requestedPage_ == 0) clearRows();
  } else {
    page_ = page;
    if (page_.size <= 0) page_.size = pageSize_;
    // The state is whole before the rows are signalled: a view may ask for the next page from its
    // handler of the insertion.
    loaded_ = true;
    takeRows(rows, requestedPage_ == 0);
  }
  emit stateChanged();
}

}  // namespace vantora
