#pragma once
// Photos made small before upload: reduced to a box, stood upright by their EXIF orientation, stripped of
// metadata and encoded as JPEG; and IP-camera snapshots padded to a square on black. Each call decodes and
// encodes on its own worker with a copy of the bytes, so the UI thread never does.
#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class ImageCompressUtil {
 public:
  static constexpr int kFitSide = 960;
  static constexpr int kFitQuality = 50;
  static constexpr int kSquareQuality = 95;

  // The picture covering width × height (its shorter relative side matches the box); none when the bytes
  // are no decodable image. Never enlarged.
  static QCoro::Task<std::optional<QByteArray>> compressJpeg(QByteArray bytes, int width, int height, int quality);
  // The picture inside 960 × 960 at quality 50; none when not decodable.
  static QCoro::Task<std::optional<QByteArray>> fitJpeg(QByteArray bytes);
  // A square JPEG (quality 95) with the picture centred on black; a square picture comes back as the very
  // same bytes. None when not decodable.
  static QCoro::Task<std::optional<QByteArray>> letterboxToSquare(QByteArray bytes);

  // The work itself, as the worker runs it (benches and tests of the rule call it directly).
  struct ReduceJob {
    QByteArray bytes;
    bool fitInside = false;
    int width = 0;
    int height = 0;
    int quality = 80;
  };
  static std::optional<QByteArray> reduce(const ReduceJob& job);
  static std::optional<QByteArray> square(const QByteArray& bytes, int quality);
};

}  // namespace vantora
