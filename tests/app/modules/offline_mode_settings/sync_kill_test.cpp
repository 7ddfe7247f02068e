// A synchronising process killed with SIGKILL at a random request, then a second run to the end: every
// queued bill is on the server exactly once, with its lines, and the queue is empty.
#include "sync_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace vantora::test {
namespace {

using SyncKillTest = SyncFixture;

TEST_F(SyncKillTest, AKilledRunFollowedByASecondRunSendsEveryBillOnce) {
  struct Queued {
    QString car;
    int lines;
  };
  std::vector<Queued> queued;
  int requests = 0;
  for (int i = 0; i < 6; ++i) {
    const QString car = QStringLiteral("%1กค %1%1%1").arg(i);
    if (i % 2 == 0) {
      queueBill(car);
      queued.push_back({car, 1});
      requests += 2;  // photo, creation
    } else {
      const auto [bill, line] = queueBill(car, QStringLiteral("IN_OUT"));
      weighOut(bill, line, 20.0 + i);
      queued.push_back({car, 1});
      requests += 4;  // two photos, creation, completion
    }
  }
  // The child opens the same files: this process lets go of them first.
  await(store->dispose());
  store.reset();

  const quint32 seed = QRandomGenerator::global()->generate();
  QRandomGenerator random(seed);
  const int killAt = 1 + static_cast<int>(random.bounded(static_cast<quint32>(requests)));
  SCOPED_TRACE(QStringLiteral("seed %1, killed at request %2 of %3").arg(seed).arg(killAt).arg(requests).toStdString());

  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  int seen = 0;
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), [&] {
    // Killed while the server is about to handle this request: it may be stored without the child
    // ever hearing of it.
    if (++seen == killAt) child.kill();
  });
  child.start(QStringLiteral(SYNC_CHILD), {baseUrl().toString(), scope, *tokens.token});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  QObject::disconnect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), nullptr);

  store = OfflineFunctionalitiesRepository::instance(scope);
  await(store->waitUntilDataStoresReady());
  run();

  EXPECT_EQ(store->transactionCount(), 0);
  const Json bills = serverBills();
  std::map<QString, int> times;
  for (const Json& bill : bills) {
    const QString car = QString::fromStdString(bill["carNumber"].get<std::string>());
    ++times[car];
    EXPECT_EQ(bill["lines"], 1) << car.toStdString();
    if (bill["weightType"] == "IN_OUT") {
      EXPECT_GE(bill["completed"].get<int>(), 1) << car.toStdString();
    }
  }
  for (const Queued& q : queued) EXPECT_EQ(times[q.car], 1) << q.car.toStdString();
  EXPECT_EQ(bills.size(), queued.size());
}

}  // namespace
}  // namespace vantora::test
