#pragma once
// The downloadable reports of the advanced tools.
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class DownloadReportType {
  weighing,
  payment,
  inventory,
  customer,
  trade,
  compareTrading,
  seller,
  wasteBank,
  dailyPayment,
};

inline constexpr std::array<DownloadReportType, 9> kDownloadReportTypes = {
    DownloadReportType::weighing, DownloadReportType::payment,        DownloadReportType::inventory,
    DownloadReportType::customer, DownloadReportType::trade,          DownloadReportType::compareTrading,
    DownloadReportType::seller,   DownloadReportType::wasteBank,      DownloadReportType::dailyPayment};

QString enumName(DownloadReportType value);
QString titleText(DownloadReportType value);  // Thai in every language
// Every report but inventory and customer asks for a date range.
bool requireDateRange(DownloadReportType value);

}  // namespace vantora
