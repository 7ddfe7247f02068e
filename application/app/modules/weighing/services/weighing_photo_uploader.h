#pragma once
// The one uploader of weighing photos, app-wide so that an upload outlives the screen that started it (the
// manual bill screens send theirs through it too): up to three attempts, the floating notice when all
// failed, the held copy's line updated by ids and the shop's held-bill codes reloaded after a success. A
// photo that could not be sent is kept in the app's data folder with its target and sent again when a
// weighing screen opens and when the connection comes back, so the notice's "kept on this computer" holds.
#include "app/modules/shop_session/shop_interfaces.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vantora {

class IDialogs;
class IVaultService;
class IWeighingService;

class WeighingPhotoUploader : public QObject {
  Q_OBJECT

 public:
  struct Services {
    std::function<IWeighingService*()> weighingService;
    IVaultService* vault = nullptr;  // none: no held copy is updated
    IDialogs* dialogs = nullptr;     // none: no notice
    ShopSessionLookup shop;          // none: the held-bill codes are not reloaded
    // The open bill-detail screen's line takes a new weigh-in or weigh-out address; none: no screen is told.
    std::function<void(const std::optional<QString>& weighingIn, const std::optional<QString>& weighingOut)> openBillDetail;
    QString folder;                  // the kept photos; empty: <app data>/pending-weighing-photos
  };
  // One photo and where it goes: the weighing on the server, and the held copy's line (bill id, line key).
  struct Job {
    QString file;
    qint64 weighingId = 0;
    bool weighOut = false;
    qint64 billId = 0;
    qint64 lineKey = 0;
    // The address also goes onto the open bill detail (a weigh-out, or the first item of an in/out bill).
    bool showOnBillDetail = false;
  };

  static inline const QString kFailedTitle = QStringLiteral("ไม่สามารถอัปโหลดรูปได้");
  static inline const QString kFailedText = QStringLiteral("ระบบได้บันทึกรูปไว้ในเครื่องเรียบร้อยแล้ว");
  // Rounds of later sending after which a kept photo is given up (logged).
  static constexpr int kMaxKeptRounds = 20;

  explicit WeighingPhotoUploader(Services services, QObject* parent = nullptr);

  // The stored image address, or none. `onAddress` runs first with a non-empty address (the caller writes
  // its item), then the held-bill codes are reloaded, the held copy's line is set and, when the job asks,
  // the open bill detail takes it. After three failures
  // the notice is shown and the photo is kept. The sent file is deleted either way.
  QCoro::Task<std::optional<QString>> upload(Job job, std::function<void(const QString&)> onAddress = {});
  // Sends every kept photo once; the number stored. A photo whose weighing the server no longer has (404)
  // is dropped with a log line.
  QCoro::Task<int> sendKept();
  // The kept photos, oldest first (the file is the kept copy).
  QList<Job> keptJobs() const;
  QString folder() const { return folder_; }

 private:
  QCoro::Task<> afterStored(Job job, QString address);
  void keep(const Job& job);
  Services s_;
  QString folder_;
  bool sendingKept_ = false;
};

}  // namespace vantora
