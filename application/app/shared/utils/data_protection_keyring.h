#pragma once
// The data key in the Secret Service (a running keyring of the desktop session), reached over D-Bus with a
// bounded wait: a keyring that does not answer in time counts as absent.
#include <QByteArray>
#include <QString>

#include <memory>

namespace vantora::keyring {

enum class Status { Found, NotFound, Unavailable };

struct Lookup {
  Status status = Status::Unavailable;
  QByteArray key;  // when Found
  QString error;   // when Unavailable
};

// A place that may keep a copy of the data key. Its calls may block: they are made on a worker thread.
class Keyring {
 public:
  virtual ~Keyring() = default;
  virtual Lookup lookupDataKey() = 0;
  virtual bool storeDataKey(const QByteArray& key, QString* error) = 0;
};

// The Secret Service, every call bounded by `timeoutMs`.
std::shared_ptr<Keyring> secretService(int timeoutMs);

// Whether a session bus is there to ask at all (no bus is started on demand).
bool sessionBusPresent();
Lookup lookupDataKey(int timeoutMs);
bool storeDataKey(const QByteArray& key, int timeoutMs, QString* error);

}  // namespace vantora::keyring
