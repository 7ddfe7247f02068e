#pragma once
// The cloud synchronisation of queued bills: one bill after the other, oldest first; per bill its photos,
// then the bill, then (in/out bills) the completion, then its deletion from the queue. Progress is
// published through SyncProgress. The run never raises; a failing bill stays queued for the next run.
//
// What a run remembers of a bill between runs (OfflineUploadState): the key sent with its creation, the
// server's ids once the creation was accepted and whether the completion was accepted. So a bill whose
// completion or local deletion failed is never created a second time: the next run sends only what is
// missing. A photo that cannot be uploaded holds its bill back (it would otherwise reach the server
// without the photo while the queue deleted the only copy).
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace vantora {

class IOfflineFunctionalitiesService;

class SyncProgress : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("handed out by a synchronisation run")
  Q_PROPERTY(int processedCount READ processedCount NOTIFY processedCountChanged)
  Q_PROPERTY(int total READ total CONSTANT)
  Q_PROPERTY(int uploadedCount READ uploadedCount NOTIFY uploadedCountChanged)
  Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY hasFailureChanged)
  Q_PROPERTY(bool isDone READ isDone NOTIFY isDoneChanged)
  // processed / total (0 without a total), and the same share as the dialog writes it ("40.00 %").
  Q_PROPERTY(double fraction READ fraction NOTIFY processedCountChanged)
  Q_PROPERTY(QString percentText READ percentText NOTIFY processedCountChanged)

 public:
  explicit SyncProgress(int total) : total_(total) {}

  int processedCount() const { return processedCount_; }
  int total() const { return total_; }
  int uploadedCount() const { return uploadedCount_; }
  bool hasFailure() const { return hasFailure_; }
  bool isDone() const { return isDone_; }
  double fraction() const { return total_ > 0 ? static_cast<double>(processedCount_) / total_ : 0.0; }
  QString percentText() const;

  void addProcessed();
  void addUploaded();
  void markFailure();
  void markDone();

 signals:
  void processedCountChanged();
  void uploadedCountChanged();
  void hasFailureChanged();
  void isDoneChanged();

 private:
  int processedCount_ = 0;
  const int total_;
  int uploadedCount_ = 0;
  bool hasFailure_ = false;
  bool isDone_ = false;
};

// The bill setting that decides the round-off ("rounded_total" of the default container; unset is true).
bool isRoundedTotalEnabled();

class CloudSynchronization {
 public:
  // Runs in which the server may refuse a photo for good (4xx) before its bill is sent without it; a
  // photo that failed for a passing cause holds its bill until a run uploads it.
  static constexpr int kPhotoAttempts = 3;

  struct Options {
    qint64 endPauseMs = 500;   // once per run, after the last bill
    bool withQcStatus = true;  // the report entry sends the line maps without "qcStatus"
  };
  // Hooks of the report entry.
  struct BillHooks {
    std::function<void(qint64 transactionId)> failed;    // the creation (or completion) failed
    std::function<void(qint64 transactionId)> accepted;  // the server has it; it left the queue
  };
  struct SettingsCallbacks {
    std::function<void()> onComplete;
    std::function<void(std::shared_ptr<SyncProgress>)> onStart;
    std::function<void()> onNoInternet;
    std::function<void()> onDoNothing;  // optional
  };

  CloudSynchronization(std::shared_ptr<IOfflineFunctionalitiesRepository> store, IOfflineFunctionalitiesService& service,
                       ShopSessionLookup mainController);
  CloudSynchronization(std::shared_ptr<IOfflineFunctionalitiesRepository> store, IOfflineFunctionalitiesService& service,
                       ShopSessionLookup mainController, Options options);

  // The settings-screen entry. `queuedCount` is the screen's count of all queued bills.
  QCoro::Task<> runSettingsEntry(int queuedCount, SettingsCallbacks callbacks);

  // The shared part: `bills` in the order to send, photos from the listing when `photosListed` (else read
  // per line), then the pause, isDone and the last-sync time. The progress must have been handed out.
  QCoro::Task<> sendBills(std::vector<OfflineWeighingTransactionListItem> bills, bool photosListed,
                          std::shared_ptr<SyncProgress> progress, BillHooks hooks = {});

 private:
  struct BillHeader;
  enum class Outcome { Accepted, Failed };
  QCoro::Task<Outcome> sendBill(const OfflineWeighingTransactionListItem& bill, bool photosListed,
                                OfflineUploadState state, const BillHeader& header);
  // A photo's address; none with `*held` set when the bill has to wait for a later run. Refusals are
  // counted in `state`, `*refusalsChanged` set when they were.
  QCoro::Task<std::optional<QString>> uploadPhoto(std::optional<QByteArray> listed, qint64 lineId, bool weighingOut,
                                                  bool photosListed, OfflineUploadState* state, bool* held,
                                                  bool* refusalsChanged);
  QCoro::Task<> markFailed(qint64 transactionId);
  QCoro::Task<bool> removeAccepted(qint64 transactionId);

  std::shared_ptr<IOfflineFunctionalitiesRepository> store_;
  IOfflineFunctionalitiesService& service_;
  ShopSessionLookup mainController_;
  Options options_;
};

}  // namespace vantora
