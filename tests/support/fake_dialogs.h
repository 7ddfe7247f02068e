#pragma once
// IDialogs for controller tests: answers are scripted per dialog name; an open without a scripted answer
// waits until the test finishes it. Every open and snack is recorded.
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "app/core/i_dialogs.h"

namespace vantora::test {

class FakeDialogs final : public IDialogs {
 public:
  struct Opened {
    QString name;
    QVariantMap arguments;
  };

  FakeDialogs();
  ~FakeDialogs() override;

  // The next open of `name` answers `result` at once (answers queue in order).
  void answer(const QString& name, const QVariant& result);
  void answer(const QString& name, const QVariant& result, DismissReason reason);
  // Completes the oldest waiting open with `result`; false when none waits.
  bool finish(const QVariant& result);
  bool finish(const QVariant& result, DismissReason reason);
  int waiting() const;

  const std::vector<Opened>& opened() const { return opened_; }
  const QStringList& snacks() const { return snacks_; }

  QCoro::Task<QVariant> open(const QString& name, const QVariantMap& arguments = {}) override;
  QCoro::Task<DialogOutcome> ask(const QString& name, const QVariantMap& arguments = {}) override;
  void snack(const QString& message) override { snacks_ << message; }
  // A notice is recorded as its title and text on two lines.
  void notice(const QString& title, const QString& message) override { notices_ << title + QLatin1Char('\n') + message; }
  const QStringList& notices() const { return notices_; }
  // Every waiting open completes with no answer and "other"; counted.
  void closeAll() override;
  int closeAllCount() const { return closeAllCount_; }

 private:
  struct Waiting;
  std::map<QString, std::deque<DialogOutcome>> answers_;
  std::deque<std::shared_ptr<Waiting>> waiting_;
  std::vector<Opened> opened_;
  QStringList snacks_;
  QStringList notices_;
  int closeAllCount_ = 0;
};

}  // namespace vantora::test
