#pragma once
// Picture copies in the temporary folder ("picked_", "webcam_", "evidence_wm_", "qc_"): named with a prefix and the
// Clock's time in milliseconds, deleted once their caller has used them, and those older than a day swept
// away at start-up (ID-card photos among them must not stay behind for good).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantora {

class TemporaryPictures {
 public:
  static inline const QStringList kPrefixes = {QStringLiteral("picked_"), QStringLiteral("webcam_"),
                                               QStringLiteral("evidence_wm_"), QStringLiteral("capture_"),
                                               QStringLiteral("qc_")};

  // <temp>/<prefix><ms><extension>; a name that exists already gets "_2", "_3"... before the extension.
  static QString newPath(const QString& prefix, const QString& extension, const QString& folder = {});
  // Writes `bytes` to a new path as above; throws std::runtime_error when the file cannot be written.
  static QString write(const QString& prefix, const QString& extension, const QByteArray& bytes,
                       const QString& folder = {});
  // Deletes the copy once used; a path that is not one of our copies is never touched. False when it stays.
  static bool discard(const QString& path);
  // Deletes our copies older than a day (by the Clock); the number removed.
  static int sweep(const QString& folder = {});
};

}  // namespace vantora
