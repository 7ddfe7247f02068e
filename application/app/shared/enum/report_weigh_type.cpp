/*
 * Reads a bill's weigh type from its exact name and gives the title to show for it. Parsing goes
 * through the shared parseEnum, while titles come from the current localizations.
 */
#include "app/shared/enum/report_weigh_type.h"

#include "l10n/current_language.h"

namespace vantora {

std::optional<ReportWeighType> parseReportWeighType(QStringView text) {
  return parseEnum<ReportWeighType>(text);
}

QString titleText(ReportWeighType value) {
  const AppLocalizations& l = currentLocalizations();
  switch (value) {
    case ReportWeighType::ONE_TIME: return l.txtWeighTypeOneTime();
    // Three types share the weigh-in title: "IN_OUT" parses to its own value but is shown like IN,
    // so compare values, not titles.
    case ReportWeighType::IN_OUT:
    case ReportWeighType::IN_OUT_ONLY:
    case ReportWeighType::IN: return l.txtWeighTypeIn();
    case ReportWeighType::OUT: return l.txtWeighTypeOut();
    case ReportWeighType::MOCK: return l.txtWeighTypeMock();
    case ReportWeighType::CAR_WEIGHT: return l.txtWeighTypeCarWeight();
    case ReportWeighType::NO_PRODUCT: return l.txtWeighTypeNoProduct();
    case ReportWeighType::NP_CAR_WEIGHT: return l.txtWeighTypeNpCarWeight();
    case ReportWeighType::MANUAL: return l.txtWeighTypeManual();
    case ReportWeighType::CONTINUOUS: return l.txtWeighTypeContinuous();
  }
  return {};
}

}  // namespace vantora
