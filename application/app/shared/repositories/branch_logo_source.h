#pragma once
// Where a printed paper's branch logo comes from: online the picture at the branch's logo address,
// offline the copy saved with the offline data (no network is asked).
#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vantora {

QCoro::Task<std::optional<QByteArray>> branchLogoBytes(QString url, bool offline);

}  // namespace vantora
