#pragma once
// The pending vehicle weighings without material ("weighingSummaryList" in the default container): a JSON
// list of maps, oldest first. The weighing screen appends a weigh-in and removes the vehicle at its
// weigh-out; the in/out list shows and deletes them; the manual bill screen writes the same form.
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vantora {

inline constexpr char kWeighingSummaryListKey[] = "weighingSummaryList";

struct WeighingSummaryEntry {
  QString truckName;     // the truck's licence text in truck mode, else empty
  QString customerName;
  QString truckId;       // the same licence text as truckName (not the numeric id)
  QString carName;       // the car-number text when not in truck mode
  bool isTruckMode = false;
  double weighingIn = 0;   // kg
  double weighingCar = 0;  // the vehicle's registered weight
  QString timestamp;       // local ISO 8601 without zone (weighingSummaryTimestamp)

  // The map with its ten keys in the stored order ("mode" "summary" and "autoPrint" false first).
  QVariantMap toVariant() const;
  // Absent or mistyped fields read as empty, false or 0.
  static WeighingSummaryEntry fromVariant(const QVariantMap& map);
  // What a weigh-out removes by: the plate when there is one, else the licence text.
  QString vehicleKey() const { return !carName.isEmpty() ? carName : truckName; }
};

// "2026-01-15T09:00:00.000": three fraction digits, six when the microseconds within the millisecond are
// not zero (`microsecond` is of the second, 0..999999).
QString weighingSummaryTimestamp(const QDate& date, const QTime& time, int microsecond);
QString weighingSummaryTimestamp(const QDateTime& local);
// The stored text read back as local time (invalid for anything else).
QDateTime weighingSummaryTime(const QString& text);

// One map an entry, as stored (entries that are not maps are left out); empty when nothing is stored.
QVariantList storedWeighingSummaryList();
// Appends one entry and writes the list back. Completes with the list as written, once on disk.
QCoro::Task<QVariantList> appendWeighingSummaryEntry(WeighingSummaryEntry entry);
// Removes every entry whose "truckId" or "carName" is `key`. An empty key would match every entry, so it
// removes only the entry at `indexWhenNoKey` (nothing when out of range). Completes with the list read
// back after the write.
QCoro::Task<QVariantList> removeWeighingSummaryVehicle(QString key, int indexWhenNoKey = -1);

}  // namespace vantora
