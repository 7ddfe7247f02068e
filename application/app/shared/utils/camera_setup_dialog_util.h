#pragma once
// The choice of how photos are taken at weighing, shown before the first camera exists. It only asks:
// acting on the answer and remembering it is the caller's.
#include <functional>

namespace vantora {

class IDialogs;

class CameraSetupDialogUtil {
 public:
  // Returns at once. The dialog closes before the chosen callback runs, so a screen or dialog the
  // callback opens lies over the caller's screen. `onClose` belongs to a close icon the dialog does not
  // show; it is kept for callers that pass one.
  static void showInitialSetupDialog(IDialogs& dialogs, bool isLandscape, bool isSellingMode,
                                     std::function<void()> onAddExternalCamera, std::function<void()> onClose,
                                     std::function<void()> onOpenPermissionSettings,
                                     std::function<void()> onUseDeviceCamera, bool showPermissionSettings);
};

}  // namespace vantora
