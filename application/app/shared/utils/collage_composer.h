#pragma once
// The evidence collage of a weighed item: the main picture and up to three extra pictures on one black
// 1600 x 1600 square, and the JPEG encoding of an extra camera's raw frame. The pixel work runs on the
// worker pool, never on the GUI thread.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <QCoro/QCoroFwd>

#include <optional>
#include <vector>

namespace vantora {

class CollageComposer {
 public:
  static constexpr int kSize = 1600;
  static constexpr int kQuality = 85;
  static constexpr int kRawQuality = 90;

  // One JPEG of the present pictures (the main one first); `cropToSquare[i]` cuts picture i to its centred
  // square first. A missing picture leaves its cell black. An undecodable one is left out likewise.
  static QCoro::Task<QByteArray> composeCollageJpeg(std::vector<std::optional<QByteArray>> pictures,
                                                    std::vector<bool> cropToSquare);
  // The same, synchronously, on the calling thread (the worker's job).
  static QImage composeCollageImage(const std::vector<std::optional<QByteArray>>& pictures,
                                    const std::vector<bool>& cropToSquare);

  // A raw frame of four bytes a pixel (blue, green, red, ignored), `stride` bytes a row, as JPEG q90.
  static QCoro::Task<QByteArray> encodeBgrxJpeg(QByteArray pixels, int width, int height, int stride);
  static QImage imageFromBgrx(const QByteArray& pixels, int width, int height, int stride);

  // Two stacked halves for two pictures, else four quadrants (top-left, top-right, bottom-left, bottom-right).
  static QList<QRect> cellsOf(int count, int size = kSize);
  // `source` scaled to fit inside `cell`, centred on it.
  static QRectF fit(const QSizeF& source, const QRectF& cell);
  // The main picture without its black bars: the same trim on opposite edges, so it stays centred.
  static QRect trimBlackBars(const QImage& image);
};

}  // namespace vantora
