#pragma once
// The installer the stand-in publishes for the self-update: fixed bytes, so tests know its digest.
#include <QByteArray>
#include <QString>

namespace vantora::sim {

// 192 KiB starting with "MZ", the same on every call.
QByteArray demoInstallerBytes();
// Its SHA-256 as 64 lower-case hexadecimal characters.
QString demoInstallerDigest();
// `bytes` as a gzip member (RFC 1952), for answers sent with "Content-Encoding: gzip".
QByteArray gzipEncode(const QByteArray& bytes);

}  // namespace vantora::sim
