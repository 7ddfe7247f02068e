#pragma once
// The demo shop seeded at first start. Six-digit passwords, as the sign-in screen takes them; user
// names in upper case, as the app sends them.
namespace vantora::sim::demo {

inline constexpr const char* kUserName = "DEMO";          // the demo shop's staff account
inline constexpr const char* kPassword = "246810";
inline constexpr const char* kManagerPin = "135790";      // a manager's PIN of the demo shop
inline constexpr const char* kDeletedUserName = "GONE";   // an account that was deleted
inline constexpr const char* kDeletedPassword = "111111";
inline constexpr const char* kNoConsentUserName = "NEWSHOP";  // has not accepted the privacy notice
inline constexpr const char* kNoConsentPassword = "222222";
inline constexpr const char* kDeviceUserName = "สมชาย ใจดี";  // the demo shop's device user

}  // namespace vantora::sim::demo
