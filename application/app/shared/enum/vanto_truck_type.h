/*
 * Declares the truck types once for C++ and QML, with an array for walking them in declaration
 * order and a function for their labels.
 */
#pragma once
// The kinds of platform trucks by wheel count, as the vehicle forms offer them.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace vanto_truck_type {
// Q_NAMESPACE gives the enclosing namespace its meta-object, so the enumeration sits in a
// namespace of its own and the using line below brings it back into vantora.
Q_NAMESPACE
QML_NAMED_ELEMENT(VantoTruckType)
enum class VantoTruckType {
  // Values follow position, from 0 here to 17 for OTHER; inserting a type in the middle shifts
  // every later index.
  WHEEL_2,
  WHEEL_3_SIDE,
  WHEEL_3_BACK,
  WHEEL_4,
  WHEEL_TRUCK_4,
  WHEEL_TRUCK_6,
  WHEEL_TRUCK_10,
  WHEEL_TRUCK_12,
  WHEEL_TRUCK_18,
  WHEEL_TRAILER_18,
  WHEEL_TRAILER_20,
  WHEEL_TRAILER_22,
  WHEEL_TRAILER_24,
  WHEEL_TRACTOR_10,
  WHEEL_TRACTOR_14,
  WHEEL_TRACTOR_18,
  WHEEL_TRACTOR_22,
  OTHER,
};
Q_ENUM_NS(VantoTruckType)
}  // namespace vanto_truck_type
using vanto_truck_type::VantoTruckType;

// Keep the size in step with the list: missing entries would be filled silently with value 0,
// WHEEL_2.
inline constexpr std::array<VantoTruckType, 18> kVantoTruckTypes = {
    VantoTruckType::WHEEL_2,          VantoTruckType::WHEEL_3_SIDE,     VantoTruckType::WHEEL_3_BACK,
    VantoTruckType::WHEEL_4,          VantoTruckType::WHEEL_TRUCK_4,    VantoTruckType::WHEEL_TRUCK_6,
    VantoTruckType::WHEEL_TRUCK_10,   VantoTruckType::WHEEL_TRUCK_12,   VantoTruckType::WHEEL_TRUCK_18,
    VantoTruckType::WHEEL_TRAILER_18, VantoTruckType::WHEEL_TRAILER_20, VantoTruckType::WHEEL_TRAILER_22,
    VantoTruckType::WHEEL_TRAILER_24, VantoTruckType::WHEEL_TRACTOR_10, VantoTruckType::WHEEL_TRACTOR_14,
    VantoTruckType::WHEEL_TRACTOR_18, VantoTruckType::WHEEL_TRACTOR_22, VantoTruckType::OTHER};

QString displayText(VantoTruckType value);  // Thai in every language

}  // namespace vantora
