#include "app/shared/enum/report_weigh_type.h"

#include "service/localization_service.h"

namespace vantora {

QString enumName(ReportWeighType value) {
  switch (value) {
    case ReportWeighType::ONE_TIME: return QStringLiteral("ONE_TIME");
    case ReportWeighType::IN_OUT: return QStringLiteral("IN_OUT");
    case ReportWeighType::IN_OUT_ONLY: return QStringLiteral("IN_OUT_ONLY");
    case ReportWeighType::IN: return QStringLiteral("IN");
    case ReportWeighType::OUT: return QStringLiteral("OUT");
    case ReportWeighType::MOCK: return QStringLiteral("MOCK");
    case ReportWeighType::CAR_WEIGHT: return QStringLiteral("CAR_WEIGHT");
    case ReportWeighType::NO_PRODUCT: return QStringLiteral("NO_PRODUCT");
    case ReportWeighType::NP_CAR_WEIGHT: return QStringLiteral("NP_CAR_WEIGHT");
    case ReportWeighType::MANUAL: return QStringLiteral("MANUAL");
    case ReportWeighType::CONTINUOUS: return QStringLiteral("CONTINUOUS");
  }
  return {};
}

std::optional<ReportWeighType> parseReportWeighType(QStringView text) {
  return parseByName(kReportWeighTypes, text);
}

QString titleText(ReportWeighType value) {
  const AppLocalizations& l = LocalizationService::local();
  switch (value) {
    case ReportWeighType::ONE_TIME: return l.txtWeighTypeOneTime();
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
