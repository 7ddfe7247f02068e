#pragma once
// A server stand-in for a PagedList: every request waits until the test answers it, from a catalogue
// filtered by the request's search and cut into pages of the request's size.
#include "app/core/async.h"
#include "app/core/paged_list.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantora::test {

template <typename T>
class FakePager {
 public:
  using Matches = std::function<bool(const T& row, const QString& search)>;
  struct Request {
    qint64 page = 0;
    qint64 size = 0;
    QString search;
    detail::Latch done;
    PageAnswer<T> answer;
  };

  FakePager(std::vector<T> catalogue, Matches matches)
      : catalogue_(std::move(catalogue)), matches_(std::move(matches)) {}

  typename PagedList<T>::Fetch fetch() {
    return [this](qint64 page, qint64 size, QString search) {
      auto request = std::make_shared<Request>();
      request->page = page;
      request->size = size;
      request->search = std::move(search);
      requests.push_back(request);
      return wait(request);
    };
  }

  // Answers request i with its page of the matching rows.
  void answer(std::size_t i) {
    Request& r = *requests.at(i);
    std::vector<T> matching;
    for (const T& row : catalogue_)
      if (matches_(row, r.search)) matching.push_back(row);
    const qint64 begin = r.page * r.size;
    for (qint64 k = begin; k < begin + r.size && k < static_cast<qint64>(matching.size()); ++k)
      r.answer.rows.push_back(matching[static_cast<std::size_t>(k)]);
    r.answer.page = {r.page, r.size, begin + r.size >= static_cast<qint64>(matching.size())};
    r.done.set();
  }
  void answerLast() { answer(requests.size() - 1); }
  void fail(std::size_t i, const QString& text) {
    requests.at(i)->answer = PageAnswer<T>::failure(text);
    requests.at(i)->done.set();
  }

  std::vector<std::shared_ptr<Request>> requests;

 private:
  static QCoro::Task<PageAnswer<T>> wait(std::shared_ptr<Request> request) {
    co_await request->done;
    co_return request->answer;
  }

  std::vector<T> catalogue_;
  Matches matches_;
};

}  // namespace vantora::test
