#pragma once
// How a self-update failed, by stage, and the cancellation of a running download.
#include <QString>

#include <stdexcept>

namespace vantora {

enum class WindowsUpdateFailure { download, verify, launch };

QString windowsUpdateFailureName(WindowsUpdateFailure failure);

class WindowsUpdateException : public std::runtime_error {
 public:
  static constexpr char kSizeMismatch[] = "size does not match Content-Length";
  static constexpr char kDigestMismatch[] = "SHA-256 does not match";
  static constexpr char kNoDigest[] = "no SHA-256 in .sha256 file";

  WindowsUpdateException(WindowsUpdateFailure failure, const QString& detail);

  WindowsUpdateFailure failure() const { return failure_; }
  const QString& detail() const { return detail_; }
  // "WindowsUpdateException(WindowsUpdateFailure.<name>, <detail>)"
  QString text() const;

 private:
  WindowsUpdateFailure failure_;
  QString detail_;
};

// A download stopped through its cancel token. Passed on unchanged by every stage.
class UpdateCancelledError : public std::runtime_error {
 public:
  UpdateCancelledError() : std::runtime_error("the update download was cancelled") {}
};

}  // namespace vantora
