#pragma once
// What a print-status dialog shows for the printer state's status (1 and 2 printing, 3 done, any other failed).
#include <QString>

namespace vantora {

inline bool isPrintStatusBusy(int status) { return status == 1 || status == 2; }
inline bool isPrintStatusFailed(int status) { return !isPrintStatusBusy(status) && status != 3; }
inline QString printStatusDialogText(int status) {
  if (isPrintStatusBusy(status)) return QStringLiteral("กำลังพิมพ์บิลของคุณ");
  if (status == 3) return QStringLiteral("พิมพ์สำเร็จ");
  return QStringLiteral("การพิมพ์ล้มเหลว กรุณาลองใหม่อีกครั้ง");
}

}  // namespace vantora
