#pragma once
// The texts of the offline-mode settings screen and its progress dialog that carry numbers or a time.
#include <QDateTime>
#include <QString>

#include <optional>

namespace vantora {

// "d/M/<Buddhist year> HH:mm" in local time (5/3/2568 09:07), or "-" without a time.
QString offlineLatestSyncText(const std::optional<QDateTime>& latest);
// "#,##0.##" followed by " MB": 1.25 MB, 1,024.5 MB, 0 MB.
QString offlineDatabaseSizeText(double megabytes);
// "#,##0.00" followed by " %" of processed / total (0.00 % without a total).
QString offlineSyncPercentText(int processed, int total);

}  // namespace vantora
