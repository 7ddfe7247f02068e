/*
 * Checks once that a list model stands on a JSON array, then serves its length and elements from
 * that shared value; identity, not content, decides equality.
 */
#include "app/shared/models/json_list.h"

#include <nlohmann/json.hpp>

#include <typeinfo>

namespace vantora {

JsonListBase::JsonListBase(JsonRef array) : array_(std::move(array)) {
  if (!array_ || !array_->is_array())
    throw JsonTypeError(std::string("a JSON array was expected, not ") + (array_ ? array_->type_name() : "nothing"));
}

JsonListBase::~JsonListBase() = default;

qsizetype JsonListBase::length() const { return static_cast<qsizetype>(array_->size()); }

bool JsonListBase::operator==(const JsonListBase& other) const {
  return typeid(*this) == typeid(other) && array_.get() == other.array_.get();
}

// Ignores the list class, so lists of two classes over one array share a hash yet compare unequal,
// which hashing permits.
size_t JsonListBase::hashCode() const { return std::hash<const void*>()(array_.get()); }

JsonRef JsonListBase::element(qsizetype index) const {
  if (index < 0 || index >= length()) throw std::out_of_range("JSON list index " + std::to_string(index));
  return jsonPart(array_, (*array_)[static_cast<size_t>(index)]);
}

}  // namespace vantora
