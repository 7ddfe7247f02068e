/*
 * Hashes text with Qt's SHA-256 and returns hexadecimal digits; empty text hashes too.
 */
#include "app/shared/utils/cryptography.h"

#include <QCryptographicHash>

namespace vantora {

QString sha256Hash(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace vantora
