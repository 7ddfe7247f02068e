/*
 * Prepares a camera frame as an 8-bit grey picture and hands it to a reader function looked up in
 * a separately loaded library. An empty result can mean no code, no usable picture or no reader.
 */
#include "app/widget/code_detector.h"

#include "app/core/fonts.h"

#include <QLibrary>

namespace vantora {
namespace {

using ReadEntry = void (*)(const QImage&, QList<ScannedCode>&);

ReadEntry readEntry() {
  // The static initialiser runs once, even with several threads calling. A failure is kept as
  // well: later calls get null without another load attempt.
  static const ReadEntry entry = [] {
    static QLibrary module(applicationLibraryFolder() + QStringLiteral("/code_reader_zxing"));
    if (!module.load()) {
      qWarning("the code reader cannot be loaded: %s", qPrintable(module.errorString()));
      return ReadEntry(nullptr);
    }
    // The name and the signature must match the module's exported function; the cast checks
    // neither.
    const auto found = reinterpret_cast<ReadEntry>(module.resolve("vantora_read_codes"));
    if (!found) qWarning("the code reader lacks its entry: %s", qPrintable(module.errorString()));
    return found;
  }();
  return entry;
}

}  // namespace

bool CodeDetector::isLinear(CodeFormat format) {
  switch (format) {
    case CodeFormat::EAN13:
    case CodeFormat::EAN8:
    case CodeFormat::UPCA:
    case CodeFormat::UPCE:
    case CodeFormat::Code128:
    case CodeFormat::Code39:
    case CodeFormat::Code93:
    case CodeFormat::Codabar:
    case CodeFormat::ITF:
    case CodeFormat::DataBar:
    case CodeFormat::DataBarExpanded:
      return true;
    default:
      return false;
  }
}

QList<ScannedCode> CodeDetector::detect(const QImage& frame, const QRect& area) {
  if (frame.isNull()) return {};
  // The area is cut to the frame first: 100 x 100 at (600, 0) in a 640 x 480 frame leaves 40 x
  // 100.
  QImage grey = (area.isValid() ? frame.copy(area.intersected(frame.rect())) : frame).convertToFormat(QImage::Format_Grayscale8);
  if (grey.isNull()) return {};
  const ReadEntry read = readEntry();
  if (!read) return {};
  QList<ScannedCode> codes;
  read(grey, codes);
  return codes;
}

}  // namespace vantora
