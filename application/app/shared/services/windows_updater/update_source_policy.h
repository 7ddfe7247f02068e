#pragma once
// Where an installer may come from and what it is saved as. Only listed hosts are fetched from, on every
// hop of a redirect, and the file name taken from the address can never leave the download folder.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vantora {

class UpdateSourcePolicy {
 public:
  // The default container's setting: a JSON array of host names (or one text of names separated by
  // ","). Absent or empty: the host of the platform API ("apiBaseUrl").
  static constexpr char kAllowedHostsKey[] = "updateInstallerHosts";

  explicit UpdateSourcePolicy(QStringList allowedHosts);
  static UpdateSourcePolicy fromSettings();

  const QStringList& allowedHosts() const { return hosts_; }
  // A supported address (isSupportedUrl) on one of the listed hosts (letter case aside; any port).
  bool allows(const QUrl& url, QString* reason = nullptr) const;

  // HTTPS; plain HTTP only on this computer's loopback (the local stand-in), as the API client allows.
  static bool isSupportedUrl(const QString& text);
  static bool isSupportedUrl(const QUrl& url);

 private:
  QStringList hosts_;
};

// The installer's file name: the last segment of the address's path as written ("setup.exe" without
// one), with path separators, device and stream characters and controls replaced by "-" and trailing
// dots and blanks dropped; an empty, "." or ".." segment or a Windows device name gives "setup.exe".
QString installerFileName(const QUrl& url);

}  // namespace vantora
