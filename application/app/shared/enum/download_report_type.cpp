#include "app/shared/enum/download_report_type.h"

#include "service/localization_service.h"

namespace vantora {

QString enumName(DownloadReportType value) {
  switch (value) {
    case DownloadReportType::weighing: return QStringLiteral("weighing");
    case DownloadReportType::payment: return QStringLiteral("payment");
    case DownloadReportType::inventory: return QStringLiteral("inventory");
    case DownloadReportType::customer: return QStringLiteral("customer");
    case DownloadReportType::trade: return QStringLiteral("trade");
    case DownloadReportType::compareTrading: return QStringLiteral("compareTrading");
    case DownloadReportType::seller: return QStringLiteral("seller");
    case DownloadReportType::wasteBank: return QStringLiteral("wasteBank");
    case DownloadReportType::dailyPayment: return QStringLiteral("dailyPayment");
  }
  return {};
}

QString titleText(DownloadReportType value) {
  const AppLocalizations& l = LocalizationService::local();
  switch (value) {
    case DownloadReportType::weighing: return l.txtDownloadReportWeighing();
    case DownloadReportType::payment: return l.txtDownloadReportPayment();
    case DownloadReportType::inventory: return l.txtDownloadReportInventory();
    case DownloadReportType::customer: return l.txtDownloadReportCustomer();
    case DownloadReportType::trade: return l.txtDownloadReportTrade();
    case DownloadReportType::compareTrading: return l.txtDownloadReportCompareTrading();
    case DownloadReportType::seller: return l.txtDownloadReportSeller();
    case DownloadReportType::wasteBank: return l.txtDownloadReportWasteBank();
    case DownloadReportType::dailyPayment: return l.txtDownloadReportDailyPayment();
  }
  return {};
}

bool requireDateRange(DownloadReportType value) {
  return value != DownloadReportType::inventory && value != DownloadReportType::customer;
}

}  // namespace vantora
