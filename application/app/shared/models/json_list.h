#pragma once
// A read-only sequence of element models over one shared decoded JSON array. Nothing is cached: every
// access builds a new element model with the concrete list's deserialize().
#include "app/shared/models/json_object.h"

#include <cstddef>
#include <iterator>

namespace vantora {

class JsonListBase {
 public:
  // Throws JsonTypeError when `array` is not a JSON array.
  explicit JsonListBase(JsonRef array);
  virtual ~JsonListBase();

  qsizetype length() const;
  bool isEmpty() const { return length() == 0; }
  const Json& json() const { return *array_; }
  const JsonRef& ref() const { return array_; }

  // Same concrete list class over the very same decoded array.
  bool operator==(const JsonListBase& other) const;
  size_t hashCode() const;

 protected:
  // The element at `index`, sharing the array; std::out_of_range outside 0..length()-1.
  JsonRef element(qsizetype index) const;

 private:
  JsonRef array_;
};

template <typename Element>
class JsonList : public JsonListBase {
 public:
  using JsonListBase::JsonListBase;

  // Turns one array element into its model.
  virtual Element deserialize(qsizetype index, const JsonRef& element) const = 0;

  Element operator[](qsizetype index) const { return deserialize(index, element(index)); }
  Element first() const { return (*this)[0]; }  // std::out_of_range when empty

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Element;

    Iterator() = default;
    Iterator(const JsonList* list, qsizetype index) : list_(list), index_(index) {}
    Element operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_ && list_ == other.list_; }

   private:
    const JsonList* list_ = nullptr;
    qsizetype index_ = 0;
  };

  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, length()); }
};

template <typename Element>
using JsonListIterator = typename JsonList<Element>::Iterator;

}  // namespace vantora
