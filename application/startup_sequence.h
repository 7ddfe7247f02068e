#pragma once
// The start of the application library, in its fixed order: input guards, storage, the saved language,
// the app-wide services, the inbox, the error hooks, the readiness of the current account's stores, then
// the session, consent and version checks (5 s each at most), whose answers choose the first route.
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/shared/services/force_update/force_update_response.h"

class QQmlEngine;

namespace vantora {

class IForceUpdateService;
class IUserService;

struct StartupResult {
  bool isLoggedIn = false;  // the login date is not stale and the server confirmed the session
  bool needsPdpa = false;   // consent is pending
  QString languageCode;     // the saved UI language ("th" when none)
  std::optional<ForceUpdateResponse> updateResponse;
};

// "/login" without a valid session, "/pdpa" while consent is pending, "/main" otherwise.
QString firstRoute(bool isLoggedIn, bool needsPdpa);

class StartupSequence {
 public:
  static constexpr qint64 kSessionCheckMs = 5000;
  static constexpr qint64 kPdpaCheckMs = 5000;

  struct Options {
    // The services of the three checks; null: the registered ones.
    IUserService* users = nullptr;
    IForceUpdateService* forceUpdate = nullptr;
    // Each step's name as it starts (the app's own trace).
    std::function<void(const QString& step)> trace;
    // Runs the process-wide preparations (guards, storage, services, error hooks); off for tests of the
    // checks alone.
    bool prepareProcess = true;
    // The engine of the root view, whose warnings the error hooks log; none: the process hooks only.
    QQmlEngine* engine = nullptr;
    // Runs work beside the sequence, off the UI thread; empty: the global thread pool.
    std::function<void(std::function<void()>)> background;
  };

  explicit StartupSequence(Options options);

  // Everything up to the root view. A failure of an unguarded step is raised to the caller.
  QCoro::Task<StartupResult> run();

  // The checks of steps 16 to 18 on their own.
  QCoro::Task<bool> checkSession();
  QCoro::Task<bool> checkPdpa();

 private:
  void step(const char* name);
  QCoro::Task<> prepare();

  Options options_;
};

}  // namespace vantora
