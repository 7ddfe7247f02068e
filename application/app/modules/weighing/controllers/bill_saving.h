#pragma once
// Storing the bill on a weighing screen: its first line creates it, every later line (or the issued bill)
// edits it, on the server or in the offline queue when the offline mode is on. Both ways answer one
// `Stored` record, so that the screen commits a stored save in one step whichever way it went; the queued
// bill's identity (its id, its creation time and the row ids of its lines) is kept here, and so are the
// dialogs of a failed save. Every screen that saves weighed bills composes the same object.
#include "app/core/result.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/report_responses.h"
#include "app/shared/repositories/offline_queue.h"

#include <QCoro/QCoroFwd>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class IOfflineFunctionalitiesRepository;
class IWeighingService;

class BillSaving : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_PROPERTY(bool hasQueuedBill READ hasQueuedBill NOTIFY hasQueuedBillChanged BINDABLE bindableHasQueuedBill)
  Q_PROPERTY(int queuedLineCount READ queuedLineCount NOTIFY queuedLineCountChanged BINDABLE bindableQueuedLineCount)

 public:
  struct Dependencies {
    std::function<IWeighingService*()> weighingService;  // none: nothing is sent
    std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;  // none: always online
    std::function<std::optional<qint64>()> branchId;     // the signed-in branch, or none
    IDialogs* dialogs = nullptr;                         // none: no dialog
    std::function<QString()> languageCode;               // "th", "en" or "my"; Thai without it
    // Offers the offline mode when the device has no connection; true when it was offered.
    std::function<QCoro::Task<bool>()> offerOfflineMode;
  };

  // A stored save, from the server or from the offline queue alike.
  struct Stored {
    bool queued = false;                 // in the offline queue, not on the server
    std::optional<qint64> billId;        // the server's bill or the queued bill
    std::optional<qint64> lineKey;       // the line that was added: the server's line id or its queue row
    std::optional<Report> record;        // the server's bill as it answered (none for a queued save)
    std::optional<qint64> createdAt;     // a queued bill's creation time (ms since 1970)
  };
  // What a save ended with: stored, or refused (the answer, for its dialog) or not queued (already said).
  struct Outcome {
    std::optional<Stored> stored;
    std::optional<Result<ReportCreateResponse>> refusal;
    explicit operator bool() const { return stored.has_value(); }
  };
  // What the screen does after the dialog of a failed save.
  enum class AfterFailure {
    Nothing,          // the session ended, or the cashier left the dialog otherwise
    ClearFlags,       // the screen's error and PIN flags go
    StartNewBill,     // the bill is billed already: its held copy goes and a new bill starts
  };

  explicit BillSaving(Dependencies dependencies, QObject* parent = nullptr);
  ~BillSaving() override;

  // The offline mode keeps the bills in the queue.
  bool isQueueing() const;

  // The first line: a new bill on the server of the signed-in branch.
  QCoro::Task<Outcome> createOnServer(Report bill);
  // The first line into the offline queue; the queued bill becomes this screen's.
  QCoro::Task<Outcome> createInQueue(OfflineNewTransaction bill);
  // A later line or the issued bill: `allLines` sends every line (a one-time bill) in the edit mode the
  // writer's `editMode` names (a line added: true; the issued bill: false), else the bill's own edit.
  QCoro::Task<Outcome> editOnServer(Report bill, bool allLines, bool editMode);
  // The same edit of the queued bill; the stored `lineKey` is the row of the first line it created, if any.
  QCoro::Task<Outcome> editInQueue(OfflineTransactionEdit edit);

  // Says why a save failed. `created`: the save was the bill's first line.
  QCoro::Task<AfterFailure> showFailure(Result<ReportCreateResponse> answer, bool created);

  // ---- the queued bill
  std::optional<qint64> queuedBillId() const { return queuedBillId_.value(); }
  std::optional<qint64> queuedCreatedAt() const { return queuedCreatedAt_.value(); }
  // The row ids of its lines, in the order of the bill's lines.
  QList<qint64> queuedRows() const { return queuedRows_.value(); }
  void setQueuedRows(QList<qint64> rows) { queuedRows_ = std::move(rows); }
  void addQueuedRow(qint64 row);
  void removeQueuedRowAt(qsizetype position);
  // The screen's bill is no longer the queued one.
  void forgetQueuedBill();
  // The screen's bill is this queued one (a bill taken up again).
  void adoptQueuedBill(std::optional<qint64> id, std::optional<qint64> createdAt, QList<qint64> rows);
  bool hasQueuedBill() const { return hasQueuedBill_.value(); }
  QBindable<bool> bindableHasQueuedBill() const { return &hasQueuedBill_; }
  int queuedLineCount() const { return queuedLineCount_.value(); }
  QBindable<int> bindableQueuedLineCount() const { return &queuedLineCount_; }

  static QString queueFullMessage();
  static QString queueFailedMessage();

 signals:
  void hasQueuedBillChanged();
  void queuedLineCountChanged();

 private:
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;
  QCoro::Task<> showQueueFailure(bool full);
  IWeighingService* service() const;

  Dependencies dependencies_;
  Q_OBJECT_BINDABLE_PROPERTY(BillSaving, std::optional<qint64>, queuedBillId_)
  Q_OBJECT_BINDABLE_PROPERTY(BillSaving, std::optional<qint64>, queuedCreatedAt_)
  Q_OBJECT_BINDABLE_PROPERTY(BillSaving, QList<qint64>, queuedRows_)
  Q_OBJECT_BINDABLE_PROPERTY(BillSaving, bool, hasQueuedBill_, &BillSaving::hasQueuedBillChanged)
  Q_OBJECT_BINDABLE_PROPERTY(BillSaving, int, queuedLineCount_, &BillSaving::queuedLineCountChanged)
};

}  // namespace vantora
