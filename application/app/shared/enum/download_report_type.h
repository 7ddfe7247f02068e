#pragma once
// The downloadable reports of the advanced tools.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace download_report_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(DownloadReportType)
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
Q_ENUM_NS(DownloadReportType)
}  // namespace download_report_type
using download_report_type::DownloadReportType;

inline constexpr std::array<DownloadReportType, 9> kDownloadReportTypes = {
    DownloadReportType::weighing, DownloadReportType::payment,        DownloadReportType::inventory,
    DownloadReportType::customer, DownloadReportType::trade,          DownloadReportType::compareTrading,
    DownloadReportType::seller,   DownloadReportType::wasteBank,      DownloadReportType::dailyPayment};

QString titleText(DownloadReportType value);  // Thai in every language
// Every report but inventory and customer asks for a date range.
bool requireDateRange(DownloadReportType value);

}  // namespace vantora
