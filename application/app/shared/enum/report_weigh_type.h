#pragma once
// The weigh type of a bill (its kind of weighing). Index order is relied on.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

// <windows.h> defines IN and OUT as empty macros, which would silently empty two of these names: a file
// that needs both includes this header first and #undefs IN and OUT after <windows.h>.
#if defined(IN) || defined(OUT)
#error "IN or OUT is a macro here (<windows.h>?): #undef IN and OUT before including report_weigh_type.h"
#endif

namespace vantora {

namespace report_weigh_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(ReportWeighType)
enum class ReportWeighType {
  ONE_TIME,
  IN_OUT,
  IN_OUT_ONLY,
  IN,
  OUT,
  MOCK,
  CAR_WEIGHT,
  NO_PRODUCT,
  NP_CAR_WEIGHT,
  MANUAL,
  CONTINUOUS,
};
Q_ENUM_NS(ReportWeighType)
}  // namespace report_weigh_type
using report_weigh_type::ReportWeighType;

inline constexpr std::array<ReportWeighType, 11> kReportWeighTypes = {
    ReportWeighType::ONE_TIME,   ReportWeighType::IN_OUT,        ReportWeighType::IN_OUT_ONLY, ReportWeighType::IN,
    ReportWeighType::OUT,        ReportWeighType::MOCK,          ReportWeighType::CAR_WEIGHT,  ReportWeighType::NO_PRODUCT,
    ReportWeighType::NP_CAR_WEIGHT, ReportWeighType::MANUAL,     ReportWeighType::CONTINUOUS};

// None when no value has exactly this name (the caller handles it).
std::optional<ReportWeighType> parseReportWeighType(QStringView text);
// The title in the UI language.
QString titleText(ReportWeighType value);

}  // namespace vantora
