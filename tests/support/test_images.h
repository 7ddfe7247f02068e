#pragma once
// Images for tests: encoded pictures of a given size, a gzip stream of any bytes, and a small HTTP route
// serving them from the in-process simulator.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace vantora::test {

// A picture with a different colour in each quarter, so that a turned or stretched decode shows.
QImage quarteredImage(int width, int height);
// The picture encoded as `format` ("PNG", "JPEG"); with `exifTurn`, stored turned back by 90 degrees and
// marked with the EXIF orientation that turns it upright again (JPEG only).
QByteArray encodedImage(int width, int height, const char* format = "PNG", bool exifTurn = false);
// A valid gzip stream (stored blocks) of `data`.
QByteArray gzipStored(const QByteArray& data);

}  // namespace vantora::test
