#pragma once
// One customer of the shop as the customer report lists it.
#include <QString>

#include <optional>
#include <vector>

#include "app/core/json_type.h"

namespace vantora {

struct CustomerItem {
  std::optional<QString> type;
  std::optional<QString> name;
  std::optional<QString> address;
  std::optional<QString> tel;
  std::optional<QString> tax;
  std::optional<QString> grade;
  std::optional<QString> img;
  std::optional<qint64> id;
  std::optional<bool> isBuyer;
  std::optional<bool> isCustomer;
  std::optional<qint64> appUserId;
  std::optional<bool> isSupplier;
  std::optional<QString> appUserName;
  std::optional<QString> appUserImage;
  std::optional<QString> bankAccount;
  std::optional<QString> bankName;
  std::optional<QString> bankNumber;
  bool isBankActive = false;  // derived: some bank field holds more than blanks

  static CustomerItem fromJson(const Json& object);
  Json toJson() const;
};

struct CustomerItemResponse {
  std::vector<CustomerItem> list;
  // The answer is a JSON array of customers; raises JsonFormatError for any other shape.
  static CustomerItemResponse fromJson(const Json& array);
};

}  // namespace vantora
