#pragma once
// The shop's record of a person or firm that sells to it, buys from it or supplies it. The same JSON
// goes to the server and into the local stores.
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/customer_type.h"
#include "app/shared/models/customer_tag.h"
#include "app/shared/models/record_form.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

struct Customer {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<QString> type MEMBER type)
  Q_PROPERTY(std::optional<QString> tax MEMBER tax)
  Q_PROPERTY(std::optional<QString> name MEMBER name)
  Q_PROPERTY(std::optional<QString> address MEMBER address)
  Q_PROPERTY(std::optional<QString> tel MEMBER tel)
  Q_PROPERTY(std::optional<QString> grade MEMBER grade)
  Q_PROPERTY(std::optional<QString> img MEMBER img)
  Q_PROPERTY(std::optional<QString> customerNumber MEMBER customerNumber)
  Q_PROPERTY(std::optional<qint64> appUserId MEMBER appUserId)
  Q_PROPERTY(std::optional<bool> isCustomer MEMBER isCustomer)
  Q_PROPERTY(std::optional<bool> isBuyer MEMBER isBuyer)
  Q_PROPERTY(std::optional<bool> isSupplier MEMBER isSupplier)
  Q_PROPERTY(std::optional<QString> bankAccount MEMBER bankAccount)
  Q_PROPERTY(std::optional<QString> bankName MEMBER bankName)
  Q_PROPERTY(std::optional<QString> bankNumber MEMBER bankNumber)
  Q_PROPERTY(std::optional<bool> isBankActive MEMBER isBankActive)
  Q_PROPERTY(std::optional<qint64> groupId MEMBER groupId)

 public:
  // The name a record gets when the server sends none (or the generic one).
  static inline const QString kUnnamed = QStringLiteral("ไม่ระบุลูกค้า");

  std::optional<qint64> id;
  std::optional<QString> type;   // a CustomerType name: "ORDIRADY" or "JURISTIC"
  std::optional<QString> tax;
  std::optional<QString> name;
  std::optional<QString> address;
  std::optional<QString> tel;
  std::optional<QString> grade;  // a CustomerGradeType name
  std::optional<QString> img;
  std::optional<QString> customerNumber;  // read from the server, never written
  std::optional<qint64> appUserId;        // the linked member-app account
  std::optional<bool> isCustomer;
  std::optional<bool> isBuyer;
  std::optional<bool> isSupplier;
  std::optional<QString> bankAccount;
  std::optional<QString> bankName;
  std::optional<QString> bankNumber;
  std::optional<bool> isBankActive;
  std::optional<qint64> groupId;
  std::vector<CustomerTag> tags;  // never written

  // Raises JsonFormatError for a member of another kind. "isBankActive" is not read but computed.
  static Customer fromJson(const Json& json);
  // The 17 keys in order, absent values as null; no "customerNumber", no "tags".
  Json toJson() const;
  // The record without its member link, group and tags; isBankActive recomputed.
  Customer copyWith() const;

  // True when a bank field holds more than blanks.
  bool hasBankDetails() const;
  std::optional<CustomerType> customerType() const;
  std::optional<CustomerGradeType> customerGrade() const;

  bool operator==(const Customer&) const = default;
};

// The answer of the ID-card reader.
struct ScanIdCardResult {
  QString name;
  QString address;
  QString idCardNumber;

  // Absent or null values give the empty text; other values their text form.
  static ScanIdCardResult fromJson(const Json& json);
  bool operator==(const ScanIdCardResult&) const = default;
};

}  // namespace vantora
