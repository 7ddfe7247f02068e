/*
 * Gives each truck type its label through one switch over the current localizations. The switch
 * has no default, so a compiler with switch warnings enabled can point out a type that was added
 * without a label.
 */
#include "app/shared/enum/vanto_truck_type.h"

#include "l10n/current_language.h"

namespace vantora {

QString displayText(VantoTruckType value) {
  const AppLocalizations& l = currentLocalizations();
  switch (value) {
    case VantoTruckType::WHEEL_2: return l.txtTruckWheel2();
    case VantoTruckType::WHEEL_3_SIDE: return l.txtTruckWheel3Side();
    case VantoTruckType::WHEEL_3_BACK: return l.txtTruckWheel3Back();
    case VantoTruckType::WHEEL_4: return l.txtTruckWheel4();
    // The family is part of the type, not only the wheel count: WHEEL_4 and WHEEL_TRUCK_4 have
    // separate labels, and 18 wheels occurs as truck, trailer and tractor.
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
  // An integer cast to a value outside the enumeration ends here with an empty text, not with the
  // label of OTHER.
  return {};
}

}  // namespace vantora
