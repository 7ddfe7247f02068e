/*
 * Shrinks a photo through ImageCompressUtil and falls back to the original bytes when no reduced
 * picture comes back.
 */
#include "app/shared/utils/document_scan_util.h"

#include "app/shared/utils/image_compress_util.h"

namespace vantora {

QCoro::Task<QByteArray> DocumentScanUtil::compress(QByteArray bytes) {
  // The call below moves `bytes` away, so the fallback needs its own handle on the data.
  const QByteArray input = bytes;
  auto reduced = co_await ImageCompressUtil::compressJpeg(std::move(bytes), kWidth, kHeight, kQuality);
  co_return reduced ? *reduced : input;
}

}  // namespace vantora
