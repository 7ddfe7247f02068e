/*
 * Accepts navigation calls without acting on them and gives back only the arguments it was built
 * with, so the code being measured sees a route state that does not change.
 */
#pragma once
// A navigator that goes nowhere: the benches measure loading and saving, not screens.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include "app/core/i_navigator.h"

namespace vantora::bench {

class StayingNavigator final : public INavigator {
 public:
  explicit StayingNavigator(QVariant arguments = {}) : arguments_(std::move(arguments)) {}
  // Completes without suspending and yields an invalid QVariant, so a caller awaiting a page's
  // result goes straight on.
  QCoro::Task<QVariant> toNamed(const QString&, const QVariant&) override { co_return QVariant(); }
  void push(const QString&, const QVariant&) override {}
  void replace(const QString&, const QVariant&) override {}
  void replaceAll(const QString&, const QVariant&) override {}
  void back(const QVariant&) override {}
  void popUntil(const QStringList&) override {}
  void removeUntilAndPush(const QStringList&, const QString&, const QVariant&) override {}
  // No route is reported as present, in keeping with the empty currentRoute() and stack().
  bool hasRoute(const QString&) const override { return false; }
  QVariant arguments() const override { return arguments_; }
  QString currentRoute() const override { return QString(); }
  QStringList stack() const override { return {}; }

 private:
  QVariant arguments_;
};

}  // namespace vantora::bench
