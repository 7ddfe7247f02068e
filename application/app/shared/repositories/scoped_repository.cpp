/*
 * Runs the life of a repository bound to one scope id: it opens a container of its own, lets the
 * subclass load from it in prepareStores, then resumes the coroutines waiting for readiness.
 * startPreparation and the waiting methods use shared_from_this, so the instance must already be
 * owned by a shared_ptr, which rules out calling them in a constructor. A failed preparation is
 * logged and still ends in readiness, so ready does not imply that storage was opened. Listeners
 * and waiters are kept without locks. The current scope id lives apart from this, in the default
 * container under the kind's key.
 */
#include "app/shared/repositories/scoped_repository.h"

#include "app/middleware/log/logger.h"
#include "app/shared/utils/cryptography.h"
#include "app/shared/utils/platform_support.h"

#include <nlohmann/json.hpp>

#include <coroutine>

namespace vantora {

struct ScopedRepositoryCore::Readiness {
  bool ready = false;
  std::vector<std::coroutine_handle<>> waiters;
};

namespace {

// Points into the instance's Readiness, so the waiting coroutine must keep that instance alive;
// waitUntilReady does so through self.
struct ReadinessAwaiter {
  bool* ready;
  std::vector<std::coroutine_handle<>>* waiters;
  bool await_ready() const noexcept { return *ready; }
  void await_suspend(std::coroutine_handle<> handle) { waiters->push_back(handle); }
  void await_resume() const noexcept {}
};

}  // namespace

// The hash covers prefix and id together, so the same id under two prefixes gets two containers.
// It reads the member scopeId_, as the parameter has been moved from by then.
ScopedRepositoryCore::ScopedRepositoryCore(const ScopedRepositoryKind& kind, QString scopeId)
    : kind_(kind),
      scopeId_(std::move(scopeId)),
      containerName_(sha256Hash(kind.prefix + scopeId_)),
      readiness_(std::make_unique<Readiness>()) {}

// Defined here because deleting the unique_ptr's Readiness needs the complete type, which only
// this file has.
ScopedRepositoryCore::~ScopedRepositoryCore() = default;

KeyValueContainer& ScopedRepositoryCore::container() const {
  return storage_ ? *storage_ : KeyValueContainer::open(containerName_, storageFolder());
}

bool ScopedRepositoryCore::isReady() const { return readiness_->ready; }

QCoro::Task<> ScopedRepositoryCore::waitUntilReady() {
  auto self = shared_from_this();  // a waiter keeps the instance alive
  ReadinessAwaiter awaiter{&readiness_->ready, &readiness_->waiters};
  co_await awaiter;
}

void ScopedRepositoryCore::completeReadiness() {
  if (readiness_->ready) return;
  // Set before resuming anyone: a woken coroutine that waits again then passes straight through
  // and does not join a list that is no longer resumed.
  readiness_->ready = true;
  auto waiters = std::move(readiness_->waiters);
  readiness_->waiters.clear();
  for (auto handle : waiters) handle.resume();
}

void ScopedRepositoryCore::startPreparation() {
  auto task = prepare(shared_from_this());  // runs on by itself; nobody waits for the task object
}

// The self parameter lives in the coroutine frame, so the instance survives until preparation ends
// even if its other owners let go.
QCoro::Task<> ScopedRepositoryCore::prepare(std::shared_ptr<ScopedRepositoryCore> self) {
  try {
    KeyValueContainer* opened = co_await KeyValueContainer::openAsync(self->containerName_, storageFolder());
    self->storage_ = opened;
    if (self->kind_.notifyOnContainerChange) {
      ScopedRepositoryCore* raw = self.get();  // the subscription is owned by the instance
      // Capturing self in this callback would make the instance own itself through its
      // subscription and never be freed.
      self->subscription_ = opened->listen([raw] { raw->notifyListeners(); });
    }
    co_await self->prepareStores();
  } catch (...) {
    // Goes on to readiness so that waiters are not left suspended. storage_ is unset if opening
    // threw, but set if prepareStores did.
    self->preparationFailed(std::current_exception());
  }
  using Notify = ScopedRepositoryKind::ReadyNotification;
  // With BeforeReady, listeners run while isReady() is still false; with AfterReady, the waiters
  // are resumed first.
  if (self->kind_.readyNotification == Notify::BeforeReady) self->notifyListeners();
  self->completeReadiness();
  if (self->kind_.readyNotification == Notify::AfterReady) self->notifyListeners();
}

QCoro::Task<> ScopedRepositoryCore::prepareStores() { co_return; }

// Called from a listener, this also ends the running round, since notifyListeners finds none of
// the remaining ones still registered.
void ScopedRepositoryCore::endNotifications() {
  subscription_.reset();
  listeners_.clear();
}

void ScopedRepositoryCore::preparationFailed(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("scoped store %1 not prepared").arg(kind_.prefix), QString::fromUtf8(e.what()));
  } catch (...) {
    logger().e(QStringLiteral("scoped store %1 not prepared").arg(kind_.prefix));
  }
}

ScopedRepositoryCore::ListenerId ScopedRepositoryCore::addListener(std::function<void()> callback) {
  // Ids only count up, so an old id cannot hit a later listener.
  const ListenerId id = nextListenerId_++;
  listeners_.push_back({id, std::move(callback)});
  return id;
}

void ScopedRepositoryCore::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void ScopedRepositoryCore::notifyListeners() {
  // A callback may add or remove listeners; the ones removed meanwhile are skipped.
  const std::vector<Listener> snapshot = listeners_;
  for (const auto& listener : snapshot) {
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Listener& l) { return l.id == listener.id; });
    if (!stillThere) continue;
    // Caught per listener, so one that fails does not keep the rest from being told.
    try {
      listener.callback();
    } catch (const std::exception& e) {
      logger().e(QStringLiteral("scoped store %1: a listener failed").arg(kind_.prefix), QString::fromUtf8(e.what()));
    }
  }
}

bool ScopedRepositoryCore::operator==(const ScopedRepositoryCore& other) const {
  if (kind_.equality == ScopedRepositoryKind::Equality::Identity) return this == &other;
  // Kinds are compared by address, so each needs one shared object, like the static in
  // PaymentRepository::kind().
  return &kind_ == &other.kind_ && scopeId_ == other.scopeId_;
}

size_t ScopedRepositoryCore::hashValue() const {
  if (kind_.equality == ScopedRepositoryKind::Equality::Identity) return std::hash<const void*>()(this);
  // Equal instances share the id and so the hash; two kinds with the same id merely collide.
  return qHash(scopeId_);
}

std::optional<QString> ScopedRepositoryCore::storedCurrentId(const ScopedRepositoryKind& kind) {
  const auto value = KeyValueContainer::defaultContainer().read(kind.currentIdKey);
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

QCoro::Task<> ScopedRepositoryCore::removeCurrentId(const ScopedRepositoryKind& kind) {
  // A named awaitable: GCC 12 destroys a temporary task twice across the suspension.
  auto removal = KeyValueContainer::defaultContainer().remove(kind.currentIdKey);
  co_await removal;
}

void ScopedRepositoryCore::writeCurrentIdNow() {
  auto write = KeyValueContainer::defaultContainer().write(kind_.currentIdKey, Json(scopeId_.toStdString()));
}

QCoro::Task<> ScopedRepositoryCore::writeCurrentIdWhenReady(bool waitForWrite) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  auto write = KeyValueContainer::defaultContainer().write(kind_.currentIdKey, Json(scopeId_.toStdString()));
  // Without waitForWrite the task ends once the write has been started.
  if (waitForWrite) co_await write;
}

}  // namespace vantora
