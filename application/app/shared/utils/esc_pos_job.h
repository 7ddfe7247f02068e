#pragma once
// The bytes of a raster print job: every receipt goes to the printer as a picture, in bit-image bands of
// 24 dots (ESC * 33), with feeds, cuts and the cash-drawer pulse around them.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace vantora::escpos {

inline constexpr int kBandHeight = 24;

// ESC p 0 25 250: drawer pin 2, 50 ms on, 500 ms off.
QByteArray drawerPulse();
// Five line feeds and GS V 0 (full cut).
QByteArray cutSequence();
// ESC d 1 and the cut sequence: what stands between two images of one job.
QByteArray separator();

// Bands of an image h dots high: one more than the whole bands, the rows below the image left blank.
constexpr int bandCount(int height) { return height / kBandHeight + 1; }

// The raster width in dots of a paper size: "58mm" 384, "72mm" 512, anything else 576.
int rasterWidthDots(const QString& paperSize);

// One image as bands. `raster` is one byte per dot (0 black, anything else white), as
// PrinterUtil::applyThreshold gives; a set bit in the output prints black. `first` adds ESC a 1 in front.
QByteArray encodeRaster(const QImage& raster, bool first);

// A whole job, built image after image.
class JobBuilder {
 public:
  void appendImage(const QImage& raster);
  // The drawer pulse at the very start (once, whatever is appended later).
  void setDrawerPulse(bool pulse) { pulse_ = pulse; }
  // The job without its final cut, as the wait after a network send counts it.
  QByteArray body() const;
  // The job as it goes to the printer: body and the final cut.
  QByteArray withFinalCut() const { return body() + cutSequence(); }

 private:
  QByteArray images_;
  bool pulse_ = false;
  bool first_ = true;
};

// The print order of one job: every receipt, the receipts again in copy mode, then each payment bill once.
QByteArray composeJob(const std::vector<QImage>& receipts, const std::vector<QImage>& paymentBills, bool copyMode,
                      bool drawerPulse);

}  // namespace vantora::escpos
