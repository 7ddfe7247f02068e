#pragma once
// The weigh type of a bill (its kind of weighing). Index order is relied on.
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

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

inline constexpr std::array<ReportWeighType, 11> kReportWeighTypes = {
    ReportWeighType::ONE_TIME,   ReportWeighType::IN_OUT,        ReportWeighType::IN_OUT_ONLY, ReportWeighType::IN,
    ReportWeighType::OUT,        ReportWeighType::MOCK,          ReportWeighType::CAR_WEIGHT,  ReportWeighType::NO_PRODUCT,
    ReportWeighType::NP_CAR_WEIGHT, ReportWeighType::MANUAL,     ReportWeighType::CONTINUOUS};

QString enumName(ReportWeighType value);
// None when no value has exactly this name (the caller handles it).
std::optional<ReportWeighType> parseReportWeighType(QStringView text);
// The title in the UI language.
QString titleText(ReportWeighType value);

}  // namespace vantora
