// GLib's headers use "signals" as a member name: they come before any Qt header.
#ifdef VANTORA_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include "app/shared/utils/data_protection_keyring.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#ifdef VANTORA_HAVE_LIBSECRET
#include <dlfcn.h>
#endif

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace vantora::keyring {

// Only looks for signs of a bus and never connects: first the address variable, then the default
// socket, such as /run/user/1000/bus when XDG_RUNTIME_DIR is /run/user/1000. Both keyring calls
// below ask this before touching libsecret, which is what keeps the library unloaded in a start
// without a bus.
bool sessionBusPresent() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

#ifdef VANTORA_HAVE_LIBSECRET

namespace {

// libsecret (with GIO and GObject under it) is opened at the first keyring call, not linked: a start
// without a session bus never loads it, and one with a bus loads it on the data key's worker thread.
struct SecretLibrary {
  // The pointer types come from libsecret's headers through decltype, which is unevaluated, so
  // naming the functions here creates no link dependency.
  decltype(&::secret_password_lookup_sync) lookup = nullptr;
  decltype(&::secret_password_store_sync) store = nullptr;
  decltype(&::secret_password_free) free = nullptr;
  decltype(&::g_cancellable_new) cancellableNew = nullptr;
  decltype(&::g_cancellable_cancel) cancellableCancel = nullptr;
  decltype(&::g_object_unref) objectUnref = nullptr;
  decltype(&::g_error_free) errorFree = nullptr;
  // Doubles as the state flag: empty means every pointer above was resolved. The pointers may be
  // called only after usable() said yes.
  QString error;
  bool usable() const { return error.isEmpty(); }
};

// The static initialiser runs once, even with several threads calling, and its outcome is kept: a
// failed load is not tried again in this run.
const SecretLibrary& secretLibrary() {
  static const SecretLibrary lib = [] {
    SecretLibrary l;
    // RTLD_NOW makes an unresolved symbol fail here, where it becomes an error text, instead of in
    // the middle of a later call.
    void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.error = QStringLiteral("libsecret cannot be loaded: ") + QString::fromLocal8Bit(why ? why : "unknown error");
      return l;
    }
    // Keeps the first missing name only. The g_ functions are found through the same handle
    // because dlsym also searches the libraries that libsecret depends on.
    const auto resolve = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
      if (!slot && l.error.isEmpty()) l.error = QStringLiteral("libsecret lacks ") + QLatin1String(name);
    };
    resolve(l.lookup, "secret_password_lookup_sync");
    resolve(l.store, "secret_password_store_sync");
    resolve(l.free, "secret_password_free");
    resolve(l.cancellableNew, "g_cancellable_new");
    resolve(l.cancellableCancel, "g_cancellable_cancel");
    resolve(l.objectUnref, "g_object_unref");
    resolve(l.errorFree, "g_error_free");
    return l;  // never closed: GLib's types stay registered for the run
  }();
  return lib;
}

// Name and attribute together identify the stored item, so changing either, or kPurpose, leaves
// keys that are already stored unfound. The zeroed remainder of the struct ends the attribute
// list. It is static because a call that timed out may still be using it.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema v{};
    v.name = "com.moravel.VantoraStore.DataKey";
    v.flags = SECRET_SCHEMA_NONE;
    v.attributes[0].name = "purpose";
    v.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return v;
  }();
  return &s;
}

constexpr const char* kPurpose = "user-data-key";

// Runs a blocking libsecret call on its own thread and waits at most `timeoutMs`. On time-out the call
// is cancelled and left to finish on its own; its result is dropped.
template <class R>
std::optional<R> runBounded(std::function<R(GCancellable*)> job, int timeoutMs) {
  // Shared by the waiting caller and the detached thread. Whichever lets go last destroys it, so
  // the cancellable outlives a call that is still running after the time-out.
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<R> result;
    // Needs a loaded library, so callers check usable() before runBounded.
    GCancellable* cancel = secretLibrary().cancellableNew();
    ~State() { secretLibrary().objectUnref(cancel); }
  };
  auto state = std::make_shared<State>();
  std::thread([state, job = std::move(job)] {
    // Runs without the mutex: the waiter must take it again to return from its timed wait, and a
    // job holding it would defeat the time limit.
    R r = job(state->cancel);
    std::lock_guard lock(state->mutex);
    state->result.emplace(std::move(r));
    state->done.notify_all();
  }).detach();
  std::unique_lock lock(state->mutex);
  // The predicate covers a result that arrived before the wait began, as well as spurious
  // wake-ups.
  if (!state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->result.has_value(); })) {
    secretLibrary().cancellableCancel(state->cancel);
    return std::nullopt;
  }
  return std::move(state->result);
}

// Takes ownership of the error: the message is copied first, then the GError is freed, so the
// caller must not use it again.
QString takeError(GError* error) {
  if (!error) return {};
  QString text = QString::fromUtf8(error->message);
  secretLibrary().errorFree(error);
  return text;
}

}  // namespace

Lookup lookupDataKey(int timeoutMs) {
  if (!sessionBusPresent()) return {Status::Unavailable, {}, QStringLiteral("no session bus")};
  if (!secretLibrary().usable()) return {Status::Unavailable, {}, secretLibrary().error};
  auto result = runBounded<Lookup>(
      [](GCancellable* cancel) {
        GError* error = nullptr;
        gchar* value = secretLibrary().lookup(schema(), cancel, &error, "purpose", kPurpose, nullptr);
        // Tested before the value, because a null value alone only means that no such item exists.
        // Mixing the two up would report a failing keyring as an empty one.
        if (error) return Lookup{Status::Unavailable, {}, takeError(error)};
        if (!value) return Lookup{Status::NotFound, {}, {}};
        // The decoded copy is made before libsecret's buffer is freed. The key's length is not
        // checked here.
        Lookup found{Status::Found, QByteArray::fromBase64(QByteArray(value)), {}};
        secretLibrary().free(value);
        return found;
      },
      timeoutMs);
  if (!result) return {Status::Unavailable, {}, QStringLiteral("the keyring did not answer in time")};
  return *result;
}

// False after a time-out does not prove that nothing was written, since the cancelled call may
// already have reached the keyring.
bool storeDataKey(const QByteArray& key, int timeoutMs, QString* error) {
  if (!sessionBusPresent()) {
    if (error) *error = QStringLiteral("no session bus");
    return false;
  }
  if (!secretLibrary().usable()) {
    if (error) *error = secretLibrary().error;
    return false;
  }
  const QByteArray encoded = key.toBase64();
  // The job returns an error text, and an empty one means success. The encoded key is captured by
  // value because the job can outlive this function.
  auto result = runBounded<QString>(
      [encoded](GCancellable* cancel) {
        GError* err = nullptr;
        const gboolean ok = secretLibrary().store(schema(), SECRET_COLLECTION_DEFAULT, "Vantora Store data key",
                                                       encoded.constData(), cancel, &err, "purpose", kPurpose, nullptr);
        // The fallback text keeps a refusal without a GError from looking like success.
        if (!ok) return err ? takeError(err) : QStringLiteral("not stored");
        if (err) secretLibrary().errorFree(err);
        return QString();
      },
      timeoutMs);
  if (!result) {
    if (error) *error = QStringLiteral("the keyring did not answer in time");
    return false;
  }
  // Also clears the caller's text on success.
  if (error) *error = *result;
  return result->isEmpty();
}

#else  // no libsecret in this build: the key file serves

// Same signatures as above, so callers need no conditional code: they see a keyring that is
// unavailable.
Lookup lookupDataKey(int) { return {Status::Unavailable, {}, QStringLiteral("built without Secret Service")}; }

bool storeDataKey(const QByteArray&, int, QString* error) {
  if (error) *error = QStringLiteral("built without Secret Service");
  return false;
}

#endif

namespace {

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(int timeoutMs) : timeoutMs_(timeoutMs) {}
  // The qualification is needed: unqualified, the name would find this member, which takes no
  // argument, and not the free function.
  Lookup lookupDataKey() override { return keyring::lookupDataKey(timeoutMs_); }
  bool storeDataKey(const QByteArray& key, QString* error) override {
    return keyring::storeDataKey(key, timeoutMs_, error);
  }

 private:
  int timeoutMs_;
};

}  // namespace

std::shared_ptr<Keyring> secretService(int timeoutMs) { return std::make_shared<SecretServiceKeyring>(timeoutMs); }

}  // namespace vantora::keyring
