#pragma once
// How a controller moves between routes. The application's `Router` implements it; tests give a recorder.
// A controller takes it by constructor and never reaches for the router itself.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

namespace vantora {

class INavigator {
 public:
  virtual ~INavigator() = default;

  // Opens `name` over the current route; completes with what back() hands over when it is popped, or with a
  // null QVariant when it leaves otherwise (or does not open).
  virtual QCoro::Task<QVariant> toNamed(const QString& name, const QVariant& arguments = {}) = 0;
  // The same without a result to wait for.
  virtual void push(const QString& name, const QVariant& arguments = {}) = 0;
  // Replaces the top route.
  virtual void replace(const QString& name, const QVariant& arguments = {}) = 0;
  // Clears the stack, then opens `name`.
  virtual void replaceAll(const QString& name, const QVariant& arguments = {}) = 0;
  // Pops the top route, handing `result` to the toNamed that opened it.
  virtual void back(const QVariant& result = {}) = 0;
  // Pops routes until the top one is named one of `names` (all but the bottom one when none is).
  virtual void popUntil(const QStringList& names) = 0;
  // Removes every route above the topmost one named one of `names`, then opens `name`.
  virtual void removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments = {}) = 0;

  virtual bool hasRoute(const QString& name) const = 0;
  virtual QVariant arguments() const = 0;  // of the current route
  virtual QString currentRoute() const = 0;
  virtual QStringList stack() const = 0;   // bottom first
};

}  // namespace vantora
