#pragma once
// A navigator that records each call with its route and arguments and moves nothing. `route`, `stack` and
// `routeArguments` are what the test says the router shows; `results` scripts what back() hands to the
// toNamed of a route (none: the route left without a result, a null QVariant).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

#include "app/core/i_navigator.h"

namespace vantora::test {

class RecordingNavigator final : public INavigator {
 public:
  enum class Kind { ToNamed, Push, Replace, ReplaceAll, Back, PopUntil, RemoveUntilAndPush };
  struct Call {
    Kind kind;
    QString route;         // empty for back and popUntil
    QVariant arguments;    // the arguments, or back's result
    QStringList until;     // popUntil and removeUntilAndPush
  };

  QCoro::Task<QVariant> toNamed(const QString& name, const QVariant& arguments = {}) override;
  void push(const QString& name, const QVariant& arguments = {}) override;
  void replace(const QString& name, const QVariant& arguments = {}) override;
  void replaceAll(const QString& name, const QVariant& arguments = {}) override;
  void back(const QVariant& result = {}) override;
  void popUntil(const QStringList& names) override;
  void removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments = {}) override;
  bool hasRoute(const QString& name) const override;
  QVariant arguments() const override { return routeArguments; }
  QString currentRoute() const override { return route; }
  QStringList stack() const override { return routes.isEmpty() ? QStringList{route} : routes; }

  void record(Call call);

  // The calls of one kind: their routes, their arguments.
  QStringList routesOf(Kind kind) const;
  std::vector<QVariant> argumentsOf(Kind kind) const;
  int count(Kind kind) const;
  // popUntil and removeUntilAndPush: the names of each call, joined by "|".
  QStringList untilOf(Kind kind) const;

  QString route = QStringLiteral("/");
  QStringList routes;                   // the stack, bottom first; empty: only `route`
  QVariant routeArguments = QVariantMap{};
  std::map<QString, QVariant> results;  // back's result per route opened with toNamed
  QStringList known;                    // hasRoute; empty: every route is known
  std::vector<Call> calls;
  std::function<void(const Call&)> onCall;  // sees each call as it is recorded
};

}  // namespace vantora::test
