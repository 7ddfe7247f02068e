#pragma once
// A test base with its own platform simulator: 127.0.0.1, a free port, a fresh SQLite file in a
// temporary folder, per test. Subclasses that override SetUp/TearDown call these first/last.
#include "simulator/platform_simulator.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace vantora::test {

class SimulatorFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  sim::PlatformSimulator& sim() { return *sim_; }
  QUrl baseUrl() const { return sim_->baseUrl(); }
  // baseUrl() with `path` (which may carry a "?query") appended.
  QUrl url(const QString& path) const;
  QString databasePath() const;

  QString demoUserName() const { return sim::PlatformSimulator::demoUserName(); }
  QString demoPassword() const { return sim::PlatformSimulator::demoPassword(); }
  // A valid session token of the demo account, as a sign-in would give.
  QString demoToken() { return sim_->createSession(demoUserName()); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<sim::PlatformSimulator> sim_;
  qsizetype inFlightBefore_ = 0;
};

}  // namespace vantora::test
