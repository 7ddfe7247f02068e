#pragma once
// The main window's geometry in logical units and its physical form on a monitor with a scale factor
// (DPI / 96): each product of a double and cut toward zero.

namespace vantora::host {

struct LogicalPoint {
  int x = 0;
  int y = 0;
};
struct LogicalSize {
  int width = 0;
  int height = 0;
};

inline constexpr LogicalPoint kWindowOrigin{10, 10};
inline constexpr LogicalSize kWindowSize{1280, 720};
inline constexpr LogicalSize kWindowMinimumSize{1024, 600};

struct PhysicalGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int minimumWidth = 0;
  int minimumHeight = 0;
  bool operator==(const PhysicalGeometry&) const = default;
};

inline int scaleToPhysical(int logical, double scale) { return static_cast<int>(logical * scale); }

inline double scaleForDpi(unsigned dpi) { return dpi / 96.0; }

inline PhysicalGeometry scaledWindowGeometry(double scale, LogicalPoint origin = kWindowOrigin,
                                             LogicalSize size = kWindowSize,
                                             LogicalSize minimum = kWindowMinimumSize) {
  return {scaleToPhysical(origin.x, scale),       scaleToPhysical(origin.y, scale),
          scaleToPhysical(size.width, scale),     scaleToPhysical(size.height, scale),
          scaleToPhysical(minimum.width, scale), scaleToPhysical(minimum.height, scale)};
}

}  // namespace vantora::host
