/*
 * Gives each downloadable report its title from the current localizations and tells whether it
 * needs a period. Both functions depend on the value alone.
 */
#include "app/shared/enum/download_report_type.h"

#include "l10n/current_language.h"

namespace vantora {

QString titleText(DownloadReportType value) {
  const AppLocalizations& l = currentLocalizations();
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
  // Reached only by a value outside the enumeration, such as a bad cast.
  return {};
}

// Written as exclusions, so a newly added report asks for a date range unless it is named here.
bool requireDateRange(DownloadReportType value) {
  return value != DownloadReportType::inventory && value != DownloadReportType::customer;
}

}  // namespace vantora
