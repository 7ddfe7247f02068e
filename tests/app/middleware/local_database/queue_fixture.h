/*
 * Gives each test its own temporary folder, a clock fixed at 10:30 on 5 March 2024 and a capture
 * of the log. SetUp does not open a queue; a test or derived fixture calls openQueue() first, and
 * create() relies on that. The sample builders supply complete bills and lines, so tests set only
 * what they examine.
 */
#pragma once
// A queue in a fresh folder with virtual time.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <memory>

#include "app/core/clock.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/offline_queue.h"
#include "raw_sqlite.h"
#include "support/log_capture.h"

namespace vantora::test {

inline OfflineNewTransaction sampleBill(const QString& car = QStringLiteral("1กข 1234"),
                                        const QString& weightType = QStringLiteral("ONE_TIME")) {
  OfflineNewTransaction b;
  b.carNumber = car;
  b.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
  b.weightType = weightType;
  b.type = QStringLiteral("BUY");
  b.materialId = 11;
  b.vantoMaterialId = 501;
  b.materialName = QStringLiteral("ทองแดง");
  b.deductName = QString();
  b.inputType = QStringLiteral("weighing");
  b.price = 12.0;
  b.deductVolume = 0.5;
  b.weighingIn = 100.25;
  return b;
}

// vantoMaterialId follows from the argument, for example 605 for material 5. No outgoing weight is
// set, so the line counts as open.
inline _CreatedOfflineWeighingTransactionItem sampleLine(qint64 materialId) {
  _CreatedOfflineWeighingTransactionItem l;
  l.materialId = materialId;
  l.materialName = QStringLiteral("เหล็ก");
  l.vantoMaterialId = 600 + materialId;
  l.price = 7.5;
  l.deductVolume = 0;
  l.weighingIn = 40;
  l.inputType = QStringLiteral("manual");
  return l;
}

class QueueFixture : public ::testing::Test {
 protected:
  static constexpr const char* kScope = "0f1e2d3c";

  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The callback writes to this object, so TearDown has to release it before the fixture is
    // destroyed.
    test::captureLog([this](Logger::Level level, const QString& text) { printed_.push_back({level, text}); });
  }
  void TearDown() override {
    // Closed before the log is released, so messages printed while closing are still captured.
    if (queue_) QCoro::waitFor(queue_->close());
    test::releaseLog();
  }

  QString folder() const { return folder_.path(); }
  QString dbPath() const { return QDir(folder_.path()).filePath(QString::fromLatin1(kScope) + QStringLiteral(".db")); }

  OfflineQueue& openQueue() {
    queue_ = std::make_unique<OfflineQueue>();
    opened_ = QCoro::waitFor(queue_->open(QString::fromLatin1(kScope), folder()));
    return *queue_;
  }

  // Returns -1 after recording a failure, so the test goes on with an id to pass along.
  qint64 create(OfflineNewTransaction bill = sampleBill()) {
    auto r = QCoro::waitFor(queue_->createTransaction(std::move(bill)));
    if (!r) ADD_FAILURE() << "createTransaction refused";
    return r ? r->transactionId : -1;
  }

  int printedContaining(const QString& part) const {
    int n = 0;
    for (const auto& p : printed_) n += p.second.contains(part) ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the queue goes before its folder and the clock.
  ScopedFakeClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 30))};
  QTemporaryDir folder_;
  std::unique_ptr<OfflineQueue> queue_;
  bool opened_ = false;
  std::vector<std::pair<Logger::Level, QString>> printed_;
};

}  // namespace vantora::test
