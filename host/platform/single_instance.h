#pragma once
// One copy of the program per user session.
//
// Windows: a named mutex; a second start finds the first copy's window by class and title, restores it
// when minimised and brings it to the foreground.
// Linux: an flock()ed lock file (the kernel drops the lock when a process dies, even by kill -9) and a
// local socket beside it in the user's runtime folder; a second start writes a raise request to the
// socket. Neither path needs a GUI object, so a second start stays cheap.
#include <string>
#include <string_view>

namespace vantora::host {

class SingleInstance {
 public:
  // Unavailable: the lock could not be taken at all (no private runtime folder, a folder or a link where
  // the lock file belongs, no right to write there). The program must not run then: it could not tell
  // whether another copy writes the same stores.
  enum class Role { Primary, Secondary, Unavailable };

  // `runtimeFolder` empty: the user's runtime folder ($XDG_RUNTIME_DIR, or a private folder per user
  // under /tmp).
  explicit SingleInstance(std::string_view mutexName, std::string runtimeFolder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }
  // Unavailable: why, for the user (names the lock file and the system's reason).
  const std::string& error() const { return error_; }

  // Secondary: asks the primary to restore and raise its window. False when no primary could be told
  // (no window yet, no socket); the caller exits with 0 all the same.
  bool bringPrimaryForward(int timeoutMs = 1000);

  // Primary (Linux): the listening socket, readable when a request waits; -1 when there is none.
  int requestSocket() const { return listenFd_; }
  // Linux: what went wrong with the raise socket ("" when nothing did): the primary could not listen at
  // its path (a folder there, ...) and listens under the path's name in the abstract namespace instead, or
  // not at all; the secondary could tell no primary. The host prints it.
  const std::string& socketError() const { return socketError_; }
  // Primary (Linux): reads the waiting requests; returns how many asked for a raise.
  int takeRaiseRequests();

  // Drops the lock and the socket now (the destructor does it too).
  void release();

  // "Local\Moravel.X" -> "Local_Moravel.X": only letters, digits, '.', '-' and '_' stay.
  static std::string sanitisedName(std::string_view mutexName);
  // The user's runtime folder, made private (0700) when it is ours to make; "" when none is safe.
  static std::string userRuntimeFolder();

  const std::string& lockPath() const { return lockPath_; }
  const std::string& socketPath() const { return socketPath_; }

 private:
  Role role_ = Role::Primary;
  std::string error_;
  std::string lockPath_;
  std::string socketPath_;
  std::string socketError_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  bool abstractSocket_ = false;  // Linux: listening in the abstract namespace, no file to remove
  void* mutex_ = nullptr;  // Windows: the mutex handle, never closed
};

}  // namespace vantora::host
