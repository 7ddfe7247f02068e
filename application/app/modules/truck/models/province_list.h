#pragma once
// The provinces the vehicle forms offer: "name_th" of each object of the app's province asset, in order.
#include <QString>
#include <QStringList>

namespace vantora {

inline constexpr char kProvinceAssetPath[] = ":/Vantora/assets/json/province.json";

// The names of the file at `path`; empty when it cannot be read or is not an array. Elements without a
// text "name_th" are skipped.
QStringList readProvinceNames(const QString& path = QString::fromLatin1(kProvinceAssetPath));

}  // namespace vantora
