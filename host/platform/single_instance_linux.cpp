#include "platform/single_instance.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantora::host {

namespace {

constexpr char kRaiseRequest[] = "raise\n";

bool isPrivateFolderOfUser(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// The same name in the abstract namespace (a leading zero byte, no file): used when the path itself
// cannot hold a socket. Only its length counts, so the trailing zeros are not part of the name.
socklen_t fillAbstractAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() + 1 >= sizeof address.sun_path) return 0;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
}

int listeningSocket(const sockaddr_un& address, socklen_t length) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends one raise request; false when nobody listens there.
bool sendRaise(const sockaddr_un& address, socklen_t length, int timeoutMs, const char* request, std::size_t size) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool sent = false;
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  if (result != 0 && (errno == EINPROGRESS || errno == EAGAIN)) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) == 1) {
      int error = 0;
      socklen_t errorLength = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength);
      result = error == 0 ? 0 : -1;
    }
  }
  if (result == 0) {
    // The request waits in the socket until the primary reads it, even after we have gone.
    sent = ::send(fd, request, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }
  ::close(fd);
  return sent;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string SingleInstance::sanitisedName(std::string_view mutexName) {
  std::string name;
  for (const char c : mutexName) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    name += keep ? c : '_';
  }
  return name.empty() ? std::string("instance") : name;
}

std::string SingleInstance::userRuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/' && isPrivateFolderOfUser(xdg))
    return xdg;
  const std::string fallback = "/tmp/vantora-" + std::to_string(::getuid());
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Someone else's folder or a link planted there is never used.
  return isPrivateFolderOfUser(fallback) ? fallback : std::string();
}

SingleInstance::SingleInstance(std::string_view mutexName, std::string runtimeFolder) {
  if (runtimeFolder.empty()) runtimeFolder = userRuntimeFolder();
  if (runtimeFolder.empty()) {
    role_ = Role::Unavailable;
    error_ = "no private runtime folder for the single-instance lock ($XDG_RUNTIME_DIR or /tmp/vantora-" +
             std::to_string(::getuid()) + ")";
    return;
  }
  const std::string base = runtimeFolder + "/" + sanitisedName(mutexName);
  lockPath_ = base + ".lock";
  socketPath_ = base + ".sock";

  // O_NOFOLLOW: a link planted in the lock's place is refused (ELOOP), as is a folder (EISDIR).
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    const int error = errno;
    role_ = Role::Unavailable;
    error_ = "cannot open the single-instance lock " + lockPath_ + ": " + std::strerror(error);
    return;
  }
  struct stat info {};
  if (::fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(lockFd_);
    lockFd_ = -1;
    role_ = Role::Unavailable;
    error_ = "the single-instance lock " + lockPath_ + " is not a plain file";
    return;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (error == EWOULDBLOCK) {
      role_ = Role::Secondary;
    } else {
      role_ = Role::Unavailable;
      error_ = "cannot lock " + lockPath_ + ": " + std::strerror(error);
    }
    return;
  }

  // We hold the lock: a socket file left by a killed copy is stale and replaced.
  sockaddr_un address{};
  if (!fillAddress(socketPath_, address)) {
    socketError_ = "the raise socket path is too long: " + socketPath_;
    return;
  }
  // An empty folder in the socket's place goes; one with something in it is left alone.
  if (isFolder(socketPath_)) ::rmdir(socketPath_.c_str());
  ::unlink(socketPath_.c_str());
  listenFd_ = listeningSocket(address, sizeof address);
  if (listenFd_ >= 0) return;
  const int error = errno;
  const std::string why = isFolder(socketPath_) ? std::string("it is a folder") : std::strerror(error);
  // Raise requests must still arrive: the same name in the abstract namespace, where a second start looks next.
  sockaddr_un abstract{};
  const socklen_t length = fillAbstractAddress(socketPath_, abstract);
  if (length > 0) listenFd_ = listeningSocket(abstract, length);
  abstractSocket_ = listenFd_ >= 0;
  socketError_ = "cannot listen at the raise socket " + socketPath_ + ": " + why +
                 (listenFd_ >= 0 ? "; listening in the abstract namespace instead" : "; raise requests cannot arrive");
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    if (!abstractSocket_) ::unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);  // drops the flock
    lockFd_ = -1;
  }
}

bool SingleInstance::bringPrimaryForward(int timeoutMs) {
  if (role_ != Role::Secondary) return false;
  constexpr std::size_t size = sizeof kRaiseRequest - 1;
  sockaddr_un address{};
  if (fillAddress(socketPath_, address) && sendRaise(address, sizeof address, timeoutMs, kRaiseRequest, size)) return true;
  sockaddr_un abstract{};
  const socklen_t length = fillAbstractAddress(socketPath_, abstract);
  if (length > 0 && sendRaise(abstract, length, timeoutMs, kRaiseRequest, size)) return true;
  socketError_ = "the running copy could not be asked to come forward: nothing listens at " + socketPath_ +
                 (isFolder(socketPath_) ? " (a folder)" : "") + " nor under its name in the abstract namespace";
  return false;
}

int SingleInstance::takeRaiseRequests() {
  int raises = 0;
  if (listenFd_ < 0) return 0;
  for (;;) {
    const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    // Only the same user can reach the socket (0600 in a 0700 folder); still check the peer.
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool sameUser =
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
    char buffer[16] = {};
    ssize_t got = 0;
    pollfd p{connection, POLLIN, 0};
    if (sameUser && ::poll(&p, 1, 200) == 1) got = ::recv(connection, buffer, sizeof buffer - 1, 0);
    if (got > 0 && std::strncmp(buffer, kRaiseRequest, sizeof kRaiseRequest - 1) == 0) ++raises;
    ::close(connection);
  }
  return raises;
}

}  // namespace vantora::host
