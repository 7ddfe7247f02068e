#pragma once
// The camera screens' texts from the message table (Thai, with the English field names, in every language).
#include <QString>
#include <QVariantMap>

namespace vantora {

// The texts by key, for the views ("name", "required", ...).
QVariantMap cameraTexts();
// One text; the key itself when there is none.
QString cameraText(const char* key);

}  // namespace vantora
