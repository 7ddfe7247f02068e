/*
 * Uploads the photos of saved lines and keeps the failed ones on disk for later. A new photo goes
 * through the retrying upload; when that fails, its file moves into the folder and a record joins
 * the journal there. Each change to a connected state starts a round over the journal, one round
 * at a time. An upload that brings an address ends, on both paths, with the held bills fetched
 * again and the vault's image updated. The journal is read afresh whenever it is needed, because
 * photos can be added while a round waits.
 */
#include "app/modules/weighing/services/weighing_photo_uploader.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing/services/photo_upload.h"
#include "app/shared/utils/connectivity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const char kJournal[] = "journal.json";
const char kUploaderOrigin[] = "WeighingPhotoUploader";

// A journal entry: the photo's job and the number of later sending rounds that have failed for it.
struct KeptRecord {
  WeighingPhotoUploader::Job job;
  int rounds = 0;
};

// A missing journal, or one that is not a JSON array, reads as an empty list. Entries without a
// file or with a weighing id of 0 or less are left out, and so vanish at the next write.
QList<KeptRecord> readKept(const QString& folder) {
  QList<KeptRecord> records;
  QFile file(QDir(folder).filePath(QString::fromLatin1(kJournal)));
  if (!file.open(QIODevice::ReadOnly)) return records;
  const Json list = Json::parse(file.readAll().toStdString(), nullptr, false);
  if (!list.is_array()) return records;
  for (const Json& entry : list) {
    if (!entry.is_object()) continue;
    KeptRecord r;
    r.job.file = QString::fromStdString(entry.value("file", std::string()));
    r.job.weighingId = entry.value("weighingId", qint64(0));
    r.job.weighOut = entry.value("weighOut", false);
    r.job.billId = entry.value("billId", qint64(0));
    r.job.lineKey = entry.value("lineKey", qint64(0));
    r.rounds = entry.value("rounds", 0);
    if (!r.job.file.isEmpty() && r.job.weighingId > 0) records << r;
  }
  return records;
}

bool writeKept(const QString& folder, const QList<KeptRecord>& records) {
  Json list = Json::array();
  for (const KeptRecord& r : records) {
    list.push_back(Json{{"file", r.job.file.toStdString()}, {"weighingId", r.job.weighingId}, {"weighOut", r.job.weighOut},
                        {"billId", r.job.billId}, {"lineKey", r.job.lineKey}, {"rounds", r.rounds}});
  }
  QDir().mkpath(folder);
  // QSaveFile replaces the journal only at commit, so a failed write leaves the earlier list
  // whole.
  QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kJournal)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QByteArray::fromStdString(list.dump()));
  return file.commit();
}

}  // namespace

WeighingPhotoUploader::WeighingPhotoUploader(Services services, QObject* parent)
    : QObject(parent), s_(std::move(services)) {
  folder_ = s_.folder.isEmpty()
                ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("pending-weighing-photos"))
                : s_.folder;
  // With this object as the context, the connection ends when the uploader is destroyed.
  connect(&ConnectivityMonitor::instance(), &ConnectivityMonitor::changed, this, [this](ConnectivityKind kind) {
    if (kind != ConnectivityKind::None) launch(sendKept(), kUploaderOrigin);
  });
}

QList<WeighingPhotoUploader::Job> WeighingPhotoUploader::keptJobs() const {
  QList<Job> jobs;
  for (const KeptRecord& r : readKept(folder_)) jobs << r.job;
  return jobs;
}

// Gives the stored address, or none when the upload failed, brought no address or outlived the
// uploader. The uploader may be destroyed during any wait, so the guard is checked before members
// are used again.
QCoro::Task<std::optional<QString>> WeighingPhotoUploader::upload(Job job, std::function<void(const QString&)> onAddress) {
  QPointer<WeighingPhotoUploader> self(this);
  if (!s_.weighingService || !s_.weighingService()) co_return std::nullopt;
  // Once this uploader is gone its lookup is too: a retry waiting on the clock then stops instead of using it.
  auto lookup = [self, service = s_.weighingService]() -> IWeighingService* { return self ? service() : nullptr; };
  auto uploading = uploadWeighingImageWithRetry(std::move(lookup), job.file, job.weighingId);
  const std::optional<UploadWeighingImageResponse> answer = co_await uploading;
  if (!self) co_return std::nullopt;
  if (!answer) {
    if (s_.dialogs) s_.dialogs->notice(kFailedTitle, kFailedText);
    keep(job);
    co_return std::nullopt;
  }
  QFile::remove(job.file);
  const QString address = answer->url.value_or(QString());
  // An answer without an address counts as sent, and changes nothing.
  if (address.isEmpty()) co_return std::nullopt;
  // The caller gets the address before the held bills and the vault are brought up to date, so it
  // does not wait for them.
  if (onAddress) onAddress(address);
  auto finishing = afterStored(job, address);
  co_await finishing;
  if (self && job.showOnBillDetail && s_.openBillDetail) {
    // The side that was not photographed is passed as none: a weigh-out photo gives (none,
    // address), a weigh-in photo (address, none).
    if (job.weighOut) s_.openBillDetail(std::nullopt, address);
    else s_.openBillDetail(address, std::nullopt);
  }
  co_return address;
}

QCoro::Task<> WeighingPhotoUploader::afterStored(Job job, QString address) {
  QPointer<WeighingPhotoUploader> self(this);
  if (IShopSession* shop = s_.shop ? s_.shop() : nullptr) {
    auto fetching = shop->fetchHoldBill();
    co_await fetching;
    // The vault below is a member, so nothing more may be read once the uploader has gone during
    // the fetch.
    if (!self) co_return;
  }
  if (s_.vault) {
    auto updating = s_.vault->updateWeighingImage(job.billId, job.lineKey, address);
    co_await updating;
  }
}

// Moves the photo into the folder under a fresh UUID name, so no two kept photos share a path. The
// source is removed only after the copy succeeded; if copying fails it stays where it is and no
// record is written.
void WeighingPhotoUploader::keep(const Job& job) {
  QDir().mkpath(folder_);
  const QString kept = QDir(folder_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
  if (!QFile::copy(job.file, kept)) {
    logger().w(QStringLiteral("[UPLOAD] the photo of weighing ") + QString::number(job.weighingId) + QStringLiteral(" cannot be kept"));
    return;
  }
  QFile::remove(job.file);
  QList<KeptRecord> records = readKept(folder_);
  // The count starts at 0: the attempts just made by the first upload are not a round.
  KeptRecord record{job, 0};
  record.job.file = kept;
  records << record;
  if (!writeKept(folder_, records)) logger().w(QStringLiteral("[UPLOAD] the kept photos' list cannot be written"));
}

// Tries each kept photo once and gives the number the server answered for. A call during a running
// round returns 0 at once, so no photo is sent by two rounds together.
QCoro::Task<int> WeighingPhotoUploader::sendKept() {
  if (sendingKept_) co_return 0;
  QPointer<WeighingPhotoUploader> self(this);
  IWeighingService* service = s_.weighingService ? s_.weighingService() : nullptr;
  const QList<KeptRecord> records = readKept(folder_);
  if (!service || records.isEmpty()) co_return 0;
  sendingKept_ = true;
  int sent = 0;
  QList<KeptRecord> left;
  for (KeptRecord record : records) {
    // A record whose file is gone is dropped by not joining the list written back. This also
    // clears the records of photos already sent in a round that ended early with the uploader.
    if (!QFileInfo::exists(record.job.file)) continue;
    auto uploading = service->uploadWeighingImageAnswer(record.job.file, record.job.weighingId);
    const IWeighingService::UploadAnswer answered = co_await uploading;
    if (!self) co_return sent;
    const std::optional<UploadWeighingImageResponse>& answer = answered.response;
    if (!answer && answered.status == 404) {
      // The weighing is gone from the server (its bill or line was deleted): nothing can take the photo.
      logger().w(QStringLiteral("[UPLOAD] weighing ") + QString::number(record.job.weighingId) +
                 QStringLiteral(" is not on the server any more: its kept photo is dropped"));
      QFile::remove(record.job.file);
      continue;
    }
    if (!answer) {
      // The count rises before the comparison: a record at kMaxKeptRounds - 1 reaches the limit
      // with this failure and is dropped, one at kMaxKeptRounds - 2 is kept for another round.
      if (++record.rounds >= kMaxKeptRounds) {
        logger().w(QStringLiteral("[UPLOAD] the kept photo of weighing ") + QString::number(record.job.weighingId) +
                   QStringLiteral(" is given up"));
        QFile::remove(record.job.file);
      } else {
        left << record;
      }
      continue;
    }
    // An answer without an address still counts as sent and its file goes; only the follow-up work
    // is left out.
    ++sent;
    QFile::remove(record.job.file);
    const QString address = answer->url.value_or(QString());
    if (!address.isEmpty()) {
      auto finishing = afterStored(record.job, address);
      co_await finishing;
      if (!self) co_return sent;
    }
  }
  // Photos kept while this round ran stay as well.
  for (const KeptRecord& now : readKept(folder_)) {
    bool known = false;
    for (const KeptRecord& before : records) known = known || before.job.file == now.job.file;
    if (!known) left << now;
  }
  writeKept(folder_, left);
  sendingKept_ = false;
  co_return sent;
}

}  // namespace vantora
