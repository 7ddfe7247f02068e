// The LAN camera search in a network namespace of the test's own, all on 127.0.0.x: a listening host and
// refusing hosts are found in host order, silent hosts are not, and the scan ends when the 3 s connect
// time-out of the Clock has passed; the search settings with their shipped values.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/modules/camera_search/controllers/camera_search_controller.h"
#include "app/modules/camera_search/services/camera_probe.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/guarded_camera_probe.h"
#include "support/network_namespace.h"

namespace vantora::test {
namespace {

void pump(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(CameraSearch, ListeningAndRefusingHostsAreFoundInOrderAndSilentOnesTimeOut) {
  ScopedNetworkNamespace ns({QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.7")});
  if (!ns.ready()) GTEST_SKIP() << "a network namespace of the test's own needs root and iproute2";
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress(QStringLiteral("127.0.0.5")), 0));
  ScopedFakeClock clock;
  GuardedCameraProbe probe;
  QVariant closedWith;
  CameraSearchServices s{probe};
  s.prefix = QStringLiteral("127.0.0");
  s.ports = {listener.serverPort()};
  s.close = [&](QVariant result) { closedWith = result; };
  CameraSearchController c(std::move(s));
  LifecycleAccess::start(c);
  c.onReady();
  EXPECT_TRUE(c.isLoading());
  EXPECT_EQ(probe.probes, 255) << "every host at once";
  // The answering hosts answer at once; the list fills only when the slowest probe has ended.
  QTest::qWait(300);
  pump();
  EXPECT_TRUE(c.foundAddresses().isEmpty());
  EXPECT_TRUE(c.isLoading());
  clock->advance(CameraSearchController::kConnectTimeoutMs - 1);
  pump();
  EXPECT_TRUE(c.isLoading()) << "ended before the time-out";
  clock->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 3000));
  EXPECT_EQ(c.foundAddresses(),
            (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.7")}));
  c.choose(QStringLiteral("127.0.0.5"));
  EXPECT_EQ(closedWith.toMap().value(QStringLiteral("ip")).toString(), QStringLiteral("127.0.0.5"));
  LifecycleAccess::close(c);
}

TEST(CameraSearch, TheSettingsFallBackToTheShippedValues) {
  KeyValueContainer::Scope containers;
  EXPECT_EQ(CameraSearchSetting::resolvePrefix(QStringLiteral(" 10.1.2 ")), QStringLiteral("10.1.2"));
  for (const char* bad : {"10.1", "10.1.2.3", "10.x.2", "10.1.256", "", "10..2"})
    EXPECT_FALSE(CameraSearchSetting::resolvePrefix(QString::fromLatin1(bad))) << bad;
  EXPECT_EQ(CameraSearchSetting::parsePorts(QStringLiteral("80, 554,x,,0,70000,8080")), (QList<int>{80, 554, 8080}));
  EXPECT_EQ(CameraSearchSetting::prefix(), QStringLiteral("192.168.1"));
  EXPECT_EQ(CameraSearchSetting::ports(), QList<int>{80});
}

}  // namespace
}  // namespace vantora::test
