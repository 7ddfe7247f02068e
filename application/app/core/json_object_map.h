#pragma once
// The object type of the JSON layer: members in the order written, found by hash. A vector searched per
// key (nlohmann's own ordered map) makes reading an object of n keys cost n² comparisons.
//
// tsl::ordered_map hands out const pairs (its key must not change under its hash), while nlohmann writes a
// member's value through `iterator->second`. The iterators below give the value mutable; nothing here or in
// nlohmann writes a key through them. The elements live in a non-const vector, so the const_cast is sound.
#include <tsl/ordered_map.h>

#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantora::json_detail {

// Hashes a key and anything that reads as text (std::string_view, const char*), so that look-ups by a
// literal or a view make no std::string.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

template <class Key, class T>
using HashedOrderedMap = tsl::ordered_map<Key, T, KeyHash, std::equal_to<>, std::allocator<std::pair<Key, T>>,
                                          std::vector<std::pair<Key, T>>>;

template <class Base, bool Const>
class MemberIterator {
  using Pair = typename Base::value_type;  // std::pair<Key, T>
  using Inner = std::conditional_t<Const, typename Base::const_iterator, typename Base::iterator>;

 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Pair;
  using difference_type = std::ptrdiff_t;
  using reference = std::conditional_t<Const, const Pair&, Pair&>;
  using pointer = std::conditional_t<Const, const Pair*, Pair*>;

  MemberIterator() = default;
  explicit MemberIterator(Inner inner) : inner_(inner) {}
  // iterator -> const_iterator
  template <bool C = Const, std::enable_if_t<C, int> = 0>
  MemberIterator(const MemberIterator<Base, false>& other) : inner_(other.inner()) {}

  reference operator*() const { return const_cast<reference>(*inner_); }
  pointer operator->() const { return &**this; }
  reference operator[](difference_type n) const { return *(*this + n); }
  MemberIterator& operator++() { ++inner_; return *this; }
  MemberIterator operator++(int) { auto old = *this; ++inner_; return old; }
  MemberIterator& operator--() { --inner_; return *this; }
  MemberIterator operator--(int) { auto old = *this; --inner_; return old; }
  MemberIterator& operator+=(difference_type n) { inner_ += n; return *this; }
  MemberIterator& operator-=(difference_type n) { inner_ -= n; return *this; }
  friend MemberIterator operator+(MemberIterator it, difference_type n) { return it += n; }
  friend MemberIterator operator+(difference_type n, MemberIterator it) { return it += n; }
  friend MemberIterator operator-(MemberIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const MemberIterator& a, const MemberIterator& b) { return a.inner_ - b.inner_; }
  friend bool operator==(const MemberIterator& a, const MemberIterator& b) { return a.inner_ == b.inner_; }
  friend bool operator!=(const MemberIterator& a, const MemberIterator& b) { return a.inner_ != b.inner_; }
  friend bool operator<(const MemberIterator& a, const MemberIterator& b) { return a.inner_ < b.inner_; }
  friend bool operator>(const MemberIterator& a, const MemberIterator& b) { return b < a; }
  friend bool operator<=(const MemberIterator& a, const MemberIterator& b) { return !(b < a); }
  friend bool operator>=(const MemberIterator& a, const MemberIterator& b) { return !(a < b); }

  Inner inner() const { return inner_; }

 private:
  Inner inner_{};
};

// The interface nlohmann's basic_json uses of its ObjectType (that of nlohmann::ordered_map), over the
// hashed map. Template parameters as nlohmann passes them; the comparator and allocator are not used.
template <class Key, class T, class IgnoredLess = void, class IgnoredAllocator = void>
class JsonObjectMap {
  using Map = HashedOrderedMap<Key, T>;

 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = typename Map::value_type;
  using size_type = typename Map::size_type;
  using difference_type = std::ptrdiff_t;
  using key_compare = std::equal_to<>;  // read by nlohmann: look-ups by any text-like key
  using iterator = MemberIterator<Map, false>;
  using const_iterator = MemberIterator<Map, true>;
  using reference = value_type&;
  using const_reference = const value_type&;

  JsonObjectMap() = default;
  template <class It>
  JsonObjectMap(It first, It last) { insert(first, last); }
  JsonObjectMap(std::initializer_list<value_type> init) { insert(init.begin(), init.end()); }

  iterator begin() noexcept { return iterator(map_.begin()); }
  iterator end() noexcept { return iterator(map_.end()); }
  const_iterator begin() const noexcept { return const_iterator(map_.cbegin()); }
  const_iterator end() const noexcept { return const_iterator(map_.cend()); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }

  bool empty() const noexcept { return map_.empty(); }
  size_type size() const noexcept { return map_.size(); }
  size_type max_size() const noexcept { return map_.max_size(); }
  void clear() noexcept { map_.clear(); }

  // A key already there keeps its place and its value (as std::map::emplace).
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    auto [it, inserted] = map_.try_emplace(std::forward<K>(key), std::forward<V>(value));
    return {iterator(it), inserted};
  }
  std::pair<iterator, bool> insert(value_type&& value) { return emplace(std::move(value.first), std::move(value.second)); }
  std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }

  template <class K>
  T& operator[](K&& key) { return map_.try_emplace(std::forward<K>(key)).first.value(); }
  template <class K>
  T& at(const K& key) { return map_.at(key); }
  template <class K>
  const T& at(const K& key) const { return map_.at(key); }

  template <class K>
  iterator find(const K& key) { return iterator(map_.find(key)); }
  template <class K>
  const_iterator find(const K& key) const { return const_iterator(map_.find(key)); }
  template <class K>
  size_type count(const K& key) const { return map_.count(key); }

  // Erasing keeps the order of the members left (O(n), as in any ordered object).
  template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
  size_type erase(const K& key) { return map_.erase(key); }
  iterator erase(const_iterator pos) { return iterator(map_.erase(pos.inner())); }
  iterator erase(iterator pos) { return iterator(map_.erase(pos.inner())); }
  iterator erase(const_iterator first, const_iterator last) { return iterator(map_.erase(first.inner(), last.inner())); }
  iterator erase(iterator first, iterator last) { return iterator(map_.erase(first.inner(), last.inner())); }

  void swap(JsonObjectMap& other) noexcept { map_.swap(other.map_); }
  friend void swap(JsonObjectMap& a, JsonObjectMap& b) noexcept { a.swap(b); }

  // Same members in the same order (as nlohmann's ordered object compares).
  friend bool operator==(const JsonObjectMap& a, const JsonObjectMap& b) {
    return a.map_.values_container() == b.map_.values_container();
  }
  friend bool operator!=(const JsonObjectMap& a, const JsonObjectMap& b) { return !(a == b); }
  friend std::partial_ordering operator<=>(const JsonObjectMap& a, const JsonObjectMap& b) {
    return a.map_.values_container() <=> b.map_.values_container();
  }

 private:
  Map map_;
};

}  // namespace vantora::json_detail
