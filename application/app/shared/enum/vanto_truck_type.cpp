#include "app/shared/enum/vanto_truck_type.h"

#include "service/localization_service.h"

namespace vantora {

QString enumName(VantoTruckType value) {
  switch (value) {
    case VantoTruckType::WHEEL_2: return QStringLiteral("WHEEL_2");
    case VantoTruckType::WHEEL_3_SIDE: return QStringLiteral("WHEEL_3_SIDE");
    case VantoTruckType::WHEEL_3_BACK: return QStringLiteral("WHEEL_3_BACK");
    case VantoTruckType::WHEEL_4: return QStringLiteral("WHEEL_4");
    case VantoTruckType::WHEEL_TRUCK_4: return QStringLiteral("WHEEL_TRUCK_4");
    case VantoTruckType::WHEEL_TRUCK_6: return QStringLiteral("WHEEL_TRUCK_6");
    case VantoTruckType::WHEEL_TRUCK_10: return QStringLiteral("WHEEL_TRUCK_10");
    case VantoTruckType::WHEEL_TRUCK_12: return QStringLiteral("WHEEL_TRUCK_12");
    case VantoTruckType::WHEEL_TRUCK_18: return QStringLiteral("WHEEL_TRUCK_18");
    case VantoTruckType::WHEEL_TRAILER_18: return QStringLiteral("WHEEL_TRAILER_18");
    case VantoTruckType::WHEEL_TRAILER_20: return QStringLiteral("WHEEL_TRAILER_20");
    case VantoTruckType::WHEEL_TRAILER_22: return QStringLiteral("WHEEL_TRAILER_22");
    case VantoTruckType::WHEEL_TRAILER_24: return QStringLiteral("WHEEL_TRAILER_24");
    case VantoTruckType::WHEEL_TRACTOR_10: return QStringLiteral("WHEEL_TRACTOR_10");
    case VantoTruckType::WHEEL_TRACTOR_14: return QStringLiteral("WHEEL_TRACTOR_14");
    case VantoTruckType::WHEEL_TRACTOR_18: return QStringLiteral("WHEEL_TRACTOR_18");
    case VantoTruckType::WHEEL_TRACTOR_22: return QStringLiteral("WHEEL_TRACTOR_22");
    case VantoTruckType::OTHER: return QStringLiteral("OTHER");
  }
  return {};
}

QString displayText(VantoTruckType value) {
  const AppLocalizations& l = LocalizationService::local();
  switch (value) {
    case VantoTruckType::WHEEL_2: return l.txtTruckWheel2();
    case VantoTruckType::WHEEL_3_SIDE: return l.txtTruckWheel3Side();
    case VantoTruckType::WHEEL_3_BACK: return l.txtTruckWheel3Back();
    case VantoTruckType::WHEEL_4: return l.txtTruckWheel4();
    case VantoTruckType::WHEEL_TRUCK_4: return l.txtTruckWheelTruck4();
    case VantoTruckType::WHEEL_TRUCK_6: return l.txtTruckWheelTruck6();
    case VantoTruckType::WHEEL_TRUCK_10: return l.txtTruckWheelTruck10();
    case VantoTruckType::WHEEL_TRUCK_12: return l.txtTruckWheelTruck12();
    case VantoTruckType::WHEEL_TRUCK_18: return l.txtTruckWheelTruck18();
    case VantoTruckType::WHEEL_TRAILER_18: return l.txtTruckWheelTrailer18();
    case VantoTruckType::WHEEL_TRAILER_20: return l.txtTruckWheelTrailer20();
    case VantoTruckType::WHEEL_TRAILER_22: return l.txtTruckWheelTrailer22();
    case VantoTruckType::WHEEL_TRAILER_24: return l.txtTruckWheelTrailer24();
    case VantoTruckType::WHEEL_TRACTOR_10: return l.txtTruckWheelTractor10();
    case VantoTruckType::WHEEL_TRACTOR_14: return l.txtTruckWheelTractor14();
    case VantoTruckType::WHEEL_TRACTOR_18: return l.txtTruckWheelTractor18();
    case VantoTruckType::WHEEL_TRACTOR_22: return l.txtTruckWheelTractor22();
    case VantoTruckType::OTHER: return l.txtTruckOther();
  }
  return {};
}

}  // namespace vantora
