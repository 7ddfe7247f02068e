#pragma once
// Fixed values of the host program, shared by the Linux and the Windows side.

namespace vantora::host {

// One copy per user session.
inline constexpr const char* kSingleInstanceMutexName = "Local\\Moravel.VantoraStore.SingleInstance";
inline constexpr const wchar_t* kSingleInstanceMutexNameW = L"Local\\Moravel.VantoraStore.SingleInstance";

// The window title (UTF-8 and UTF-16); the second start finds the first copy's window by it.
inline constexpr const char* kWindowTitle = "vo\xE0\xB9\x89re\xE0\xB9\x89zidevod";
inline constexpr const wchar_t* kWindowTitleW = L"vo\u0E49re\u0E49zidevod";

// The program's window class: registered, used to create the window, and to find it again.
inline constexpr const wchar_t* kWindowClassNameW = L"VANTORA_STORE_HOST_WINDOW";

// Engine project: the folder beside the program and what lies in it.
inline constexpr const char* kProjectFolder = "data";
inline constexpr const char* kAssetsFolder = "assets";
inline constexpr const char* kIcuDataFile = "icudtl.dat";
inline constexpr const char* kAppLibrary = "app.so";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

}  // namespace vantora::host
