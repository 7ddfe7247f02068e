#pragma once
// The quality checks of the bill on a weighing screen: the server's QC state of the bill merged into its
// lines, the current item's result, comment and photos, the copy of results onto the bill handed on, and
// the two QC dialogs of the submission. Every screen that issues weighed bills composes the same object.
#include "app/core/controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/models/weighing_responses.h"

#include <QCoro/QCoroFwd>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class IShopSession;
class TextFieldModel;

class QcSubmission : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")

 public:
  static constexpr int kReasonMaxLength = 255;
  // The server's QC state of a bill of a branch.
  using Lookup = std::function<QCoro::Task<std::optional<QcTransactionResponse>>(qint64 branchId, QString code)>;

  struct Dependencies {
    explicit Dependencies(const Report& onScreen) : bill(onScreen) {}
    const Report& bill;                                     // the bill on screen (its lines take the answers)
    std::function<std::shared_ptr<Weighing>()> currentItem;  // the item on screen, or null
    std::function<bool()> isWeighOut;
    std::function<bool()> isOneTime;
    std::function<IShopSession*()> session;  // the shop session, or null
    Lookup lookUp;                           // none: nothing is read
    std::function<bool()> offlineQueueEnabled;  // the offline queue keeps the bills: nothing is read
    std::function<void(bool)> setLoading;       // the screen's busy overlay
    std::function<void()> billChanged;          // answers were merged into the bill's lines
    IDialogs* dialogs = nullptr;                // none: no dialog, nothing runs
    std::function<TextFieldModel*()> reason;    // the request reason's field
    std::function<QStringList()> remarks;       // the reason's presets
    std::function<QString()> languageCode;      // "th", "en" or "my"; Thai without it
    // The one-time submission guard: a running submission, and taking or leaving it.
    std::function<bool()> isSubmissionHeld;
    std::function<void(bool)> holdSubmission;
    std::function<void(bool)> setBillSubmitted;
    std::function<LifetimeGuard()> screenAlive;  // none: the object's own lifetime
  };

  explicit QcSubmission(Dependencies dependencies, QObject* parent = nullptr);
  ~QcSubmission() override;

  static bool isStatus(const std::optional<QString>& status, const char* wanted);

  const std::optional<QcTransactionResponse>& transaction() const { return transaction_; }
  void setTransaction(std::optional<QcTransactionResponse> answer) { transaction_ = std::move(answer); }
  // Reads the bill's QC state; each answer line goes onto its bill line (a finished check's deduction too).
  QCoro::Task<> fetchByCode(QString code, bool showLoading);

  // The current item's values: its own, a bill line of the same server line, the server's answer for it,
  // and on a weigh-out the first finished check's.
  std::optional<QString> currentResultStatus() const;
  std::optional<QString> currentComment() const;
  std::optional<QList<QString>> currentImageUrls() const;
  // The given bill with every line's QC result (its own or the screen's line's); without any, the current
  // item's result on the last line. The given bill is not changed.
  Report withCurrentResults(const Report& given) const;

  // The dialog stays until one of its buttons is chosen; then the chosen action runs and is awaited.
  QCoro::Task<> showPendingDialog(std::function<QCoro::Task<>()> onOk, std::function<QCoro::Task<>()> onContinue);
  // The request reason. `holdSubmission`: on one-time bills its Confirm holds the submission guard over the
  // continuation.
  QCoro::Task<> showRequestReasonDialog(std::function<QCoro::Task<>(QString)> continuation, bool holdSubmission);

 private:
  LifetimeGuard alive() const;
  bool landscape() const;
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;

  Dependencies d_;
  std::optional<QcTransactionResponse> transaction_;
};

}  // namespace vantora
