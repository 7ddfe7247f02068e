#pragma once
// A picture of the program's own window, for the checks that compare what the program shows with what the
// window tests show. Read only on the development and test platform (never in the Windows program): when
// VANTORA_WINDOW_PICTURE names a PNG path, the window saves itself there once the route named by
// VANTORA_WINDOW_PICTURE_ROUTE ("/login" when unset) is the current one and three frames in a row came out
// the same. The picture is written beside the path and renamed into place, so a reader never sees half of it.
class QQuickWindow;

namespace vantora {

inline constexpr char kWindowPictureVariable[] = "VANTORA_WINDOW_PICTURE";
inline constexpr char kWindowPictureRouteVariable[] = "VANTORA_WINDOW_PICTURE_ROUTE";

void saveWindowPictureWhenAsked(QQuickWindow* window);

}  // namespace vantora
