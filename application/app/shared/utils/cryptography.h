#pragma once
#include <QString>

namespace vantora {

// SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits. Names the scoped stores.
QString sha256Hash(const QString& text);

}  // namespace vantora
