// The run's error hooks: an uncaught error is a fatal entry of the crash log, a warning of the views is a
// warning, never fatal, and a reporter installed before still hears every failure.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/paths.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/crash_report_service.h"
#include "error_hooks.h"
#include "support/fake_dialogs.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test {
namespace {

// Joins the log files in order of name. With no folder yet there is nothing to list, and the
// result is empty; a file that cannot be opened is left out.
QString crashLogText() {
  QString text;
  const QDir folder(applicationSupportFolder() + QStringLiteral("/logs"));
  for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

TEST(ErrorHooks, AnUncaughtErrorIsFatalAndAViewWarningIsAWarning) {
  // Entries of an earlier run would spoil the exact count below.
  QDir(applicationSupportFolder() + QStringLiteral("/logs")).removeRecursively();
  QStringList heard;
  // The test's reporter goes in before the hooks, so it is the one they have to pass failures on
  // to. The reporter it displaces is kept and put back at the end.
  const FailureReporter testEntry =
      setFailureReporter([&](FailureKind, const QString& text) { heard << text; });
  uninstallErrorHooks();
  QQmlEngine engine;
  installErrorHooks(&engine);
  installErrorHooks(&engine);  // once per engine and process

  reportFailure(FailureKind::UnhandledException, QStringLiteral("work launched by a controller failed: boom"));
  QQmlComponent component(&engine);
  // The URL only labels the inline text. The faulty binding stands on its second line, hence the
  // ":2" expected in the log. An unknown name in a binding is a runtime warning, so the item is
  // still created.
  component.setData("import QtQuick\nItem { width: missingName.width }", QUrl(QStringLiteral("file:///warning.qml")));
  std::unique_ptr<QObject> item(component.create());
  ASSERT_NE(item, nullptr);
  Running<bool>::settle();
  // The log is written asynchronously, so the files may be read only after the pending writes are
  // done.
  await(CrashReportService::waitForPendingWrites());

  const QString log = crashLogText();
  // A count of exactly one also covers the double install above, as chained hooks would have
  // logged the failure twice.
  EXPECT_EQ(log.count(QStringLiteral("FATAL: work launched by a controller failed: boom")), 1) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("LOG: WARNING: file:///warning.qml:2"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("FATAL: file:///warning.qml"))) << "a warning is never fatal";
  EXPECT_EQ(heard, QStringList{QStringLiteral("work launched by a controller failed: boom")});

  uninstallErrorHooks();
  EXPECT_FALSE(errorHooksInstalled());
  reportFailure(FailureKind::UnhandledException, QStringLiteral("after"));
  EXPECT_EQ(heard.size(), 2) << "the reporter from before is back";
  setFailureReporter(testEntry);
}

// Follows the notice through its life: silent before the hooks, one dialog while they are
// installed, silent again after. A null engine is accepted, since this part needs no views.
TEST(ErrorHooks, AFailureOfAnOpenControllerShowsTheStandardErrorMessage) {
  uninstallErrorHooks();
  noticeFailure(QStringLiteral("before"));  // no notice installed: nothing to see, nothing fails
  installErrorHooks(nullptr);
  auto* dialogs = Dependencies::instance().replace<IDialogs>(new FakeDialogs, {.permanent = true});
  auto* fake = static_cast<FakeDialogs*>(dialogs);
  // Prepares the reply before the notice opens its dialog.
  fake->answer(QStringLiteral("Message"), QVariant());
  noticeFailure(QStringLiteral("lost connection"));
  ASSERT_EQ(fake->opened().size(), 1u);
  EXPECT_EQ(fake->opened()[0].name, QStringLiteral("Message"));
  EXPECT_EQ(fake->opened()[0].arguments.value(QStringLiteral("message")).toString(), QStringLiteral("lost connection"));
  uninstallErrorHooks();
  noticeFailure(QStringLiteral("after"));
  EXPECT_EQ(fake->opened().size(), 1u) << "the notice goes with the hooks";
  // The container is shared by the whole process, so the fake must not stay behind for other
  // tests.
  Dependencies::instance().remove<IDialogs>({}, true);
}

}  // namespace
}  // namespace vantora::test
