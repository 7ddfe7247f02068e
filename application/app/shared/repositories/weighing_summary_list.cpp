/*
 * Every change here reads the whole stored array, edits that copy as JSON and writes the whole
 * array back. The lists handed to callers are flattened variant maps read again after the write,
 * and the stored JSON is not rebuilt from them. No wait lies between reading the entries and
 * starting the write, so a wait added there could let one change overwrite another. The two
 * timestamp functions write and read the text kept in an entry.
 */
#include "app/shared/repositories/weighing_summary_list.h"

#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace vantora {

namespace {

const QString kKey = QString::fromLatin1(kWeighingSummaryListKey);

// The flat values an entry holds; nested values keep their text.
QVariant variantOf(const Json& value) {
  if (value.is_string()) return jsonToQString(value);
  if (value.is_boolean()) return value.get<bool>();
  // This test is also true for unsigned numbers. It has to come before is_number(), which accepts
  // integers too and would turn them into doubles.
  if (value.is_number_integer()) return QVariant::fromValue(value.get<qint64>());
  if (value.is_number()) return value.get<double>();
  if (value.is_null()) return QVariant();
  // An array such as [1,2] becomes its JSON text here. Only the returned view is affected, since a
  // rewrite uses the original JSON.
  return QString::fromStdString(dumpJson(value));
}

Json jsonOf(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    // An invalid variant is what variantOf makes of a JSON null, so null maps back to null.
    case QMetaType::UnknownType: return nullptr;
    default: return toJson(value.toString());
  }
}

std::vector<Json> storedEntries() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(kKey);
  std::vector<Json> entries;
  // A stored value that is no array reads as empty, so the next append replaces it with a new
  // list.
  if (!stored.has_value() || !stored->is_array()) return entries;
  for (const Json& entry : *stored)
    if (entry.is_object()) entries.push_back(entry);
  return entries;
}

QVariantList variantsOf(const std::vector<Json>& entries) {
  QVariantList list;
  for (const Json& entry : entries) {
    QVariantMap map;
    for (auto it = entry.begin(); it != entry.end(); ++it) map.insert(QString::fromStdString(it.key()), variantOf(it.value()));
    list << map;
  }
  return list;
}

QCoro::Task<QVariantList> writeEntries(std::vector<Json> entries) {
  // Starting from an explicit array makes an empty result be stored as [] and not as null, for
  // instance after the last vehicle is removed.
  Json list = Json::array();
  for (Json& entry : entries) list.push_back(std::move(entry));
  auto writing = KeyValueContainer::defaultContainer().write(kKey, std::move(list));
  co_await writing;  // a failed rewrite stays pending and is retried; reads see the change already
  co_return storedWeighingSummaryList();
}

QString textOf(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  // QVariant would turn the number 12 into "12"; the type check makes a mistyped field empty
  // instead.
  return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

double numberOf(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  bool ok = false;
  // Text is refused even when it looks like a number: "12.5" gives 0. An absent or null value
  // leaves `ok` false and gives 0 as well.
  const double d = v.metaType().id() == QMetaType::QString ? 0.0 : v.toDouble(&ok);
  return ok ? d : 0.0;
}

}  // namespace

QVariantMap WeighingSummaryEntry::toVariant() const {
  return {{QStringLiteral("mode"), QStringLiteral("summary")},
          {QStringLiteral("autoPrint"), false},
          {QStringLiteral("truckName"), truckName},
          {QStringLiteral("customerName"), customerName},
          {QStringLiteral("truckId"), truckId},
          {QStringLiteral("carName"), carName},
          {QStringLiteral("isTruckMode"), isTruckMode},
          {QStringLiteral("weighing_in"), weighingIn},
          {QStringLiteral("weighing_car"), weighingCar},
          {QStringLiteral("timestamp"), timestamp}};
}

WeighingSummaryEntry WeighingSummaryEntry::fromVariant(const QVariantMap& map) {
  WeighingSummaryEntry e;
  e.truckName = textOf(map, "truckName");
  e.customerName = textOf(map, "customerName");
  e.truckId = textOf(map, "truckId");
  e.carName = textOf(map, "carName");
  const QVariant truck = map.value(QStringLiteral("isTruckMode"));
  e.isTruckMode = truck.metaType().id() == QMetaType::Bool && truck.toBool();
  e.weighingIn = numberOf(map, "weighing_in");
  e.weighingCar = numberOf(map, "weighing_car");
  e.timestamp = textOf(map, "timestamp");
  return e;
}

QString weighingSummaryTimestamp(const QDate& date, const QTime& time, int microsecond) {
  const QString head = date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
  // 123000 is a whole number of milliseconds and gives ".123", 5000 gives ".005", and 123456 gives
  // ".123456". The milliseconds inside `time` are not used, so the fraction comes from
  // `microsecond` alone.
  if (microsecond % 1000 != 0) return head + QLatin1Char('.') + QStringLiteral("%1").arg(microsecond, 6, 10, QLatin1Char('0'));
  return head + QLatin1Char('.') + QStringLiteral("%1").arg(microsecond / 1000, 3, 10, QLatin1Char('0'));
}

QString weighingSummaryTimestamp(const QDateTime& local) {
  return weighingSummaryTimestamp(local.date(), local.time(), local.time().msec() * 1000);
}

QDateTime weighingSummaryTime(const QString& text) {
  // Qt reads at most milliseconds: six digits are cut to three first.
  QString t = text.trimmed();
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  // In "2026-01-15T09:00:00.123456" the dot is at 19 with six characters after it, so the text is
  // cut to 23 characters and ends in ".123".
  if (dot > 0 && t.size() - dot - 1 > 3) t.truncate(dot + 4);
  QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
  // Changing the time spec keeps the clock reading and does not convert it, so 09:00 stays 09:00
  // even if the text carried a zone.
  if (when.isValid()) when.setTimeSpec(Qt::LocalTime);
  return when;
}

QVariantList storedWeighingSummaryList() { return variantsOf(storedEntries()); }

QCoro::Task<QVariantList> appendWeighingSummaryEntry(WeighingSummaryEntry entry) {
  std::vector<Json> entries = storedEntries();
  Json added = Json::object();
  // The key list below has to match toVariant(): a key that the map lacks would be stored as null,
  // and a map key not listed would not be stored.
  const QVariantMap map = entry.toVariant();
  // Written in the stored order, not the map's sorted one.
  for (const char* key : {"mode", "autoPrint", "truckName", "customerName", "truckId", "carName", "isTruckMode",
                          "weighing_in", "weighing_car", "timestamp"})
    added[key] = jsonOf(map.value(QString::fromLatin1(key)));
  entries.push_back(std::move(added));
  auto writing = writeEntries(std::move(entries));
  co_return co_await writing;
}

QCoro::Task<QVariantList> removeWeighingSummaryVehicle(QString key, int indexWhenNoKey) {
  std::vector<Json> entries = storedEntries();
  std::vector<Json> kept;
  const auto field = [](const Json& entry, const char* name) {
    const auto it = entry.find(name);
    // A missing or non-text field gives an empty string, which cannot equal the non-empty key it
    // is compared with.
    return it != entry.end() && it->is_string() ? jsonToQString(*it) : QString();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index counts object entries only, which is also how storedWeighingSummaryList() numbers
    // its rows. For vehicles A, B, A the key "A" leaves just B; with an empty key the default
    // index -1 matches nothing.
    const bool removed = key.isEmpty() ? static_cast<int>(i) == indexWhenNoKey
                                       : field(entries[i], "truckId") == key || field(entries[i], "carName") == key;
    if (!removed) kept.push_back(std::move(entries[i]));
  }
  auto writing = writeEntries(std::move(kept));
  co_return co_await writing;
}

}  // namespace vantora
