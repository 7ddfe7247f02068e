/*
 * Paints a line of text over a photo in a slanted grid and encodes the result as JPEG.
 * buildUploadFile reads the picked file, derives the text from the bill name and passes both to
 * embedWatermark, which runs stamp on a worker; the stamped bytes then go to a temporary file. The
 * fonts have to be loaded before stamp lays out text, so embedWatermark sees to that before it
 * starts the worker.
 */
#include "app/shared/utils/evidence_watermark_util.h"

#include "app/core/fonts.h"
#include "app/middleware/worker/worker.h"
#include "app/shared/utils/temporary_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vantora {

namespace {

const QString kFamily = QStringLiteral("K2D");

// The text engine's default font has no Thai on many desktops; the app's own family has.
void ensureFonts() {
  // Both embedWatermark and font() come through here, on different threads; the flag makes the
  // check and the load happen a single time.
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QFontDatabase::families().contains(kFamily)) {
      loadApplicationFonts(applicationLibraryFolder() + QStringLiteral("/assets/fonts"));
    }
  });
}

}  // namespace

QString EvidenceWatermarkUtil::watermarkTextFromBillName(const std::optional<QString>& billName) {
  QString name = billName.value_or(QString()).trimmed();
  if (name.isEmpty()) return QStringLiteral("บันทึกข้อมูล");
  // A name that already starts with the prefix keeps it as it is, so the word is not doubled.
  if (!name.startsWith(QStringLiteral("ร้าน"))) name.prepend(QStringLiteral("ร้าน"));
  return QStringLiteral("บันทึกข้อมูลโดย ") + name;
}

// A width of 1000 gives 35; 300 gives 10.5, raised to 12; 2000 gives 70, cut to 44.
double EvidenceWatermarkUtil::fontSizeFor(int width) { return std::clamp(0.035 * width, 12.0, 44.0); }

QFont EvidenceWatermarkUtil::font(double pixels) {
  ensureFonts();
  QFont f(kFamily);
  // Points at the 72 dpi of the canvas below are pixels, so the fractional size is kept.
  f.setPointSizeF(pixels);
  f.setWeight(QFont::Bold);
  return f;
}

QByteArray EvidenceWatermarkUtil::stamp(const QByteArray& imageBytes, const QString& text) {
  QBuffer buffer;
  buffer.setData(imageBytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QImage photo = reader.read();
  if (photo.isNull()) {
    // A picture whose header states a zero side gets the size message; other decoding failures
    // carry the reader's own text.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() == 0 || size.height() == 0)) {
      throw WatermarkError(QStringLiteral("Invalid image size %1x%2").arg(size.width()).arg(size.height()).toStdString());
    }
    throw WatermarkError(reader.errorString().toStdString());
  }
  const int w = photo.width();
  const int h = photo.height();
  if (w == 0 || h == 0) throw WatermarkError(QStringLiteral("Invalid image size %1x%2").arg(w).arg(h).toStdString());

  QImage canvas(w, h, QImage::Format_RGBA8888);
  if (canvas.isNull() || canvas.constBits() == nullptr) throw WatermarkError("Failed to read rendered image bytes");
  // 72 dots per inch over 0.0254 metres is 2834.6, rounded up. It must be set before the layout is
  // made, since the layout takes its resolution from the canvas.
  constexpr int kDotsPerMeterAt72Dpi = 2835;
  canvas.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
  canvas.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
  // Transparent parts of the photo will show this black, as JPEG has no alpha.
  canvas.fill(Qt::black);

  const double f = fontSizeFor(w);
  {
    // The inner scope ends the painter before the canvas is read and encoded.
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Laid out once, repainted for every tile.
    QTextLayout layout(text, font(f), &canvas);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QRectF bounds = line.isValid() ? layout.boundingRect() : QRectF();
    const double tw = line.isValid() ? line.naturalTextWidth() : 0.0;
    const double th = bounds.height();
    // Without a measured width, half the font size per character stands in. The font size is at
    // least 12, so both steps below stay positive and the loops move forward.
    const double t = tw > 0 ? tw : text.size() * f * 0.5;
    // Tiles stand 4.5 font sizes apart along the line and rows repeat every 5.5: at size 35 a row
    // comes every 192.5 pixels.
    const double sx = t + 4.5 * f;
    const double sy = 5.5 * f;
    // The grid reaches at least one full diagonal from the centre in each direction, while the
    // corners lie only half a diagonal away, so the rotated tiles cover them. Multiplying as
    // doubles keeps large sides from overflowing int.
    const double d = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    const double nx = std::ceil(d / sx);
    const double ny = std::ceil(d / sy);

    QColor red(220, 20, 20);
    red.setAlphaF(0.3);
    painter.setPen(red);
    // The origin moves to the centre first, so that the rotation turns the grid about the middle
    // of the photo.
    painter.translate(w / 2.0, h / 2.0);
    painter.rotate(-30.0);  // −π/6: the text rises to the right
    if (line.isValid()) {
      for (double y = -ny * sy; y <= d; y += sy) {
        for (double x = -nx * sx; x <= d; x += sx) layout.draw(&painter, QPointF(x - tw / 2, y - th / 2));
      }
    }
  }
  if (canvas.constBits() == nullptr) throw WatermarkError("Failed to read rendered image bytes");

  QByteArray out;
  QBuffer sink(&out);
  sink.open(QIODevice::WriteOnly);
  QImageWriter writer(&sink, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(canvas.convertToFormat(QImage::Format_RGB32))) throw WatermarkError(writer.errorString().toStdString());
  return out;
}

QCoro::Task<QByteArray> EvidenceWatermarkUtil::embedWatermark(QByteArray imageBytes, QString text) {
  ensureFonts();  // on the UI thread, before the worker lays text out
  struct Job {
    QByteArray bytes;
    QString text;
  };
  // The job owns the bytes and the text, so the worker does not refer back to this coroutine's
  // parameters.
  Worker<QByteArray, Job> worker([](const Job& job) { return stamp(job.bytes, job.text); },
                                 Job{std::move(imageBytes), std::move(text)});
  co_return co_await worker.run();
}

QCoro::Task<QString> EvidenceWatermarkUtil::buildUploadFile(bool addWatermark, std::optional<QString> billName,
                                                           QString imagePath) {
  // The path goes back before the file is touched, so an unreadable file is not noticed on this
  // branch.
  if (!addWatermark) co_return imagePath;
  QFile file(imagePath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(("Cannot read " + imagePath + ": " + file.errorString()).toStdString());
  }
  QByteArray bytes = file.readAll();
  file.close();
  const QByteArray stamped = co_await embedWatermark(std::move(bytes), watermarkTextFromBillName(billName));
  co_return TemporaryPictures::write(QStringLiteral("evidence_wm_"), QStringLiteral(".jpg"), stamped);
}

}  // namespace vantora
