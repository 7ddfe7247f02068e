#pragma once
// A customer's car: Thai plate (letters, digits, province), vehicle type, empty weight and owner.
#include "app/shared/models/record_form.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct Car {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<QString> prefix MEMBER prefix)
  Q_PROPERTY(std::optional<QString> digit MEMBER digit)
  Q_PROPERTY(std::optional<QString> province MEMBER province)
  Q_PROPERTY(std::optional<QString> type MEMBER type)
  Q_PROPERTY(std::optional<double> weight MEMBER weight)
  Q_PROPERTY(std::optional<QString> customerType MEMBER customerType)
  Q_PROPERTY(std::optional<QString> customerName MEMBER customerName)
  Q_PROPERTY(std::optional<QString> customerTel MEMBER customerTel)
  Q_PROPERTY(std::optional<QString> customerGrade MEMBER customerGrade)
  Q_PROPERTY(std::optional<qint64> customerId MEMBER customerId)
  Q_PROPERTY(std::optional<qint64> appUserId MEMBER appUserId)

 public:
  std::optional<qint64> id;
  std::optional<QString> prefix;
  std::optional<QString> digit;
  std::optional<QString> province;
  std::optional<QString> type;    // a VantoTruckType name ("WHEEL_4")
  std::optional<double> weight;   // kilograms; a whole number is taken too, and written back as a real
  std::optional<QString> customerType;   // the owner's, read only
  std::optional<QString> customerName;
  std::optional<QString> customerTel;
  std::optional<QString> customerGrade;
  std::optional<qint64> customerId;
  std::optional<qint64> appUserId;

  // Raises JsonFormatError for a member of another kind; "kivrauser" is checked (text or null), not kept.
  static Car fromJson(const Json& json);
  // Eight keys: "id", "prefix", "digit", "province", "type", "weight", "customerId", "appUserId".
  Json toJson() const;

  // "กข 1234 กรุงเทพมหานคร"
  QString listText() const;
  // "กข - 1234 กรุงเทพมหานคร": what a bill stores as its car number.
  QString carNumberText() const;
  // The empty car stands for no vehicle chosen.
  bool isEmpty() const { return *this == Car{}; }

  bool operator==(const Car&) const = default;
};

}  // namespace vantora
