#include "support/simulator_fixture.h"

#include "app/middleware/api/http_in_flight.h"

#include <QDir>
#include <QTest>

#include <cstdio>

namespace vantora::test {

void SimulatorFixture::SetUp() {
  inFlightBefore_ = httpRequestsInFlight();
  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantora-sim-XXXXXX"));
  ASSERT_TRUE(dir_->isValid());
  sim_ = std::make_unique<sim::PlatformSimulator>();
  QString error;
  ASSERT_TRUE(sim_->start(0, databasePath(), &error)) << error.toStdString();
}

void SimulatorFixture::TearDown() {
  if (sim_) sim_->stop();
  // The closed server fails every request still on its way. Their answers must resume the waiting code
  // now, while the test's services live, not in the next test after they were freed. One that waits for
  // an answer all the same (its time-outs run on the test's stopped clock) is cancelled; one left by an
  // earlier case does not hold up this one.
  const auto settled = [this] { return httpRequestsInFlight() <= inFlightBefore_; };
  if (!QTest::qWaitFor(settled, 2000)) {
    const QStringList aborted = abortHttpRequestsInFlight();
    if (!aborted.isEmpty())
      std::fprintf(stderr, "cancelled at the end of the case, still unanswered: %s\n", qPrintable(aborted.join(QStringLiteral(", "))));
    QTest::qWaitFor(settled, 2000);
  }
  sim_.reset();
  dir_.reset();
}

QUrl SimulatorFixture::url(const QString& path) const {
  return QUrl(baseUrl().toString() + path);
}

QString SimulatorFixture::databasePath() const { return dir_->filePath(QStringLiteral("platform.sqlite")); }

}  // namespace vantora::test
