/*
 * Formats the last synchronisation time, the database size and the sync progress as display
 * strings; the two number texts share groupedDecimal for grouping and decimals.
 */
#include "app/modules/offline_mode_settings/models/offline_mode_settings_texts.h"

#include "app/core/grouped_decimal.h"

namespace vantora {

QString offlineLatestSyncText(const std::optional<QDateTime>& latest) {
  if (!latest || !latest->isValid()) return QStringLiteral("-");
  // Converted before the date is taken, so a time near midnight shows the local day, month and
  // year.
  const QDateTime local = latest->toLocalTime();
  const QDate day = local.date();
  return QStringLiteral("%1/%2/%3 %4")
      .arg(day.day())
      .arg(day.month())
      .arg(day.year() + 543)
      .arg(local.time().toString(QStringLiteral("HH:mm")));
}

QString offlineDatabaseSizeText(double megabytes) { return groupedDecimal(megabytes, 0, 2) + QStringLiteral(" MB"); }

QString offlineSyncPercentText(int processed, int total) {
  const double share = total > 0 ? static_cast<double>(processed) * 100.0 / total : 0.0;
  return groupedDecimal(share, 2, 2) + QStringLiteral(" %");
}

}  // namespace vantora
