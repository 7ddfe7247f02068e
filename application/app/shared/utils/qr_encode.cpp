/*
 * Makes QR codes through libqrencode, whose functions are looked up at run time. Both encoders
 * fetch the shared function table from qrencode(), give up with width 0 if it carries an error,
 * and pass the library's result to modulesOf, which copies and frees it.
 */
#include "app/shared/utils/qr_encode.h"

#include <QLibrary>

#include <qrencode.h>

#include <type_traits>

namespace vantora {

namespace {

struct QrencodeLibrary {
  decltype(&::QRcode_encodeData) encodeData = nullptr;
  decltype(&::QRcode_encodeString8bit) encodeString8bit = nullptr;
  decltype(&::QRcode_free) free = nullptr;
  QString error;  // empty when every entry was found
};

const QrencodeLibrary& qrencode() {
  // Runs once, on the first call; a failed load is remembered as well and not tried again.
  static const QrencodeLibrary library = [] {
    QrencodeLibrary lib;
    static QLibrary file(QStringLiteral("qrencode"), 4);
    if (!file.load()) {
      lib.error = QStringLiteral("libqrencode cannot be loaded: ") + file.errorString();
      return lib;
    }
    const auto resolve = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
      // Keeps the first missing name; later lookups do not overwrite it.
      if (!function && lib.error.isEmpty()) lib.error = QStringLiteral("libqrencode lacks ") + QLatin1String(name);
    };
    resolve(lib.encodeData, "QRcode_encodeData");
    resolve(lib.encodeString8bit, "QRcode_encodeString8bit");
    resolve(lib.free, "QRcode_free");
    return lib;
  }();
  return library;
}

QRecLevel levelOf(int level) {
  // Out-of-range levels are clamped: -1 counts as L, 7 as H.
  return level <= 0 ? QR_ECLEVEL_L : level == 1 ? QR_ECLEVEL_M : level == 2 ? QR_ECLEVEL_Q : QR_ECLEVEL_H;
}

QrModules modulesOf(QRcode* code, const QrencodeLibrary& lib) {
  QrModules modules;
  if (!code) return modules;
  modules.width = code->width;
  modules.dark.resize(std::size_t(code->width) * std::size_t(code->width));
  // Only the lowest bit tells dark from light; libqrencode uses the others for its own marks.
  for (std::size_t i = 0; i < modules.dark.size(); ++i) modules.dark[i] = code->data[i] & 1;
  // The library allocated the code, so its own function releases it, after the copy.
  lib.free(code);
  return modules;
}

}  // namespace

QrModules encodeQr(const QByteArray& bytes, int level) {
  const QrencodeLibrary& lib = qrencode();
  if (!lib.error.isEmpty()) {
    qWarning("%s", qPrintable(lib.error));
    return {};
  }
  // Version 0 lets the library pick the smallest size that holds the bytes.
  return modulesOf(
      lib.encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, levelOf(level)), lib);
}

QrModules encodeQrOfSpace(int level) {
  const QrencodeLibrary& lib = qrencode();
  if (!lib.error.isEmpty()) return {};
  // Version 1 is 21 modules a side, and one byte fits it at every level.
  return modulesOf(lib.encodeString8bit(" ", 1, levelOf(level)), lib);
}

}  // namespace vantora
