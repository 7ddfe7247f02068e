#pragma once
// The RTSP address of a saved network camera, built in one place for every screen that plays one (the
// weighing camera, the extra cameras, the manual item cameras).
#include <QString>

namespace vantora {

struct Camera;

class CameraNetworkUrl {
 public:
  // The trimmed full path when set; else scheme://user:password@host:port/path from the trimmed fields
  // ("rtsp" and "554" when absent; an empty port gives no ":"). No host: the empty text.
  static QString of(const Camera& camera);
  // Percent-encoded as a URI component, leaving "%XX" sequences as they are, so an encoded name stays so.
  static QString encodeUserName(const QString& name);
  static QString encodeComponent(const QString& text);
};

}  // namespace vantora
