#pragma once
// The native plugins the application's platform channels need, registered in this order right after
// the engine exists and before the window is shown. `backend` names what serves each kind here.

namespace vantora::host {

struct NativePlugin {
  int order;
  const char* registrationName;
  const char* kind;
  const char* backend;  // null: the row registers nothing
};

inline constexpr NativePlugin kNativePlugins[] = {
    {1, "audio_player", "audio player", "Qt Multimedia"},
    {2, "device_cameras", "device cameras", "Qt Multimedia"},
    {3, "network_connectivity", "network connectivity", "Qt Network"},
    {4, "file_saver", "file saver", "Qt Quick Dialogs"},
    {5, "file_selector", "file selector", "Qt Quick Dialogs"},
    // The application never initialises the cloud SDK, so nothing ever calls into it: no backend.
    {6, "cloud_sdk_core", "cloud SDK core", nullptr},
    {7, "usb_printer", "printer connection (USB printing)", "Qt Core"},
    {8, "object_database", "embedded object database", "SQLite"},
    {9, "media_playback", "media playback libraries (video)", "libmpv"},
    {10, "media_video_output", "media playback video output", "Qt Quick"},
    {11, "network_information", "network information", "Qt Network"},
    {12, "permissions", "permissions", "Qt Core"},
    {13, "vector_animation", "vector animation", "Qt Lottie"},
    {14, "share_sheet", "share sheet", "Qt Gui"},
    {15, "ble", "BLE", "Qt Bluetooth"},
    {16, "url_launcher", "URL launcher", "Qt Gui"},
};

}  // namespace vantora::host
