#pragma once
// Where the member app lives for the shop's staff: the maker's web site (its "/terms" and "/privacy"
// pages), the app's download link and the maker's contact line. Settings of the default key-value
// container, with the maker's published values when none is stored.
#include <QString>

namespace vantora {

class MemberAppSettings {
 public:
  static constexpr char kWebsiteKey[] = "memberAppWebsite";
  static constexpr char kDownloadLinkKey[] = "memberAppDownloadLink";
  static constexpr char kContactKey[] = "memberAppContactLine";

  static QString website();
  static QString downloadLink();
  static QString contactLine();
};

}  // namespace vantora
