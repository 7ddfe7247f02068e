#pragma once
// The camera screens' fixed texts (Thai, with the English field names), the same in every UI language.
#include <QString>
#include <QVariantMap>

namespace vantora {

// The texts by key, for the views ("name", "required", ...).
const QVariantMap& cameraTexts();
// One text; the key itself when there is none.
QString cameraText(const char* key);

}  // namespace vantora
