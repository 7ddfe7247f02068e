#pragma once
// The question whether an evidence photo gets the shop's watermark, asked once before the save.
#include "app/core/i_dialogs.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

// True ("ใส่ลายน้ำ" confirmed), false (confirmed as it opened, on "ไม่ใส่ลายน้ำ"), or none for "ยกเลิก", a tap
// outside, the back key or any other way out. The answer is given once.
QCoro::Task<std::optional<bool>> showWatermarkConfirmDialog(IDialogs& dialogs);

}  // namespace vantora
