/*
 * Keeps the price overrides as a single comma-separated text in a key-value container. Reading
 * fetches that text and parses it in groups of three, while saving formats the complete list and
 * replaces what was stored. Parsing tolerates damage, so a broken part costs its own value and not
 * the list.
 */
#include "app/modules/weighing/repositories/price_per_unit_modification_repository.h"

#include "app/core/number_format.h"
#include "app/shared/repositories/key_value_container.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

PricePerUnitModificationRepository::PricePerUnitModificationRepository()
    : PricePerUnitModificationRepository(KeyValueContainer::defaultContainer()) {}

// Only a reference is kept, so the container must outlive the repository.
PricePerUnitModificationRepository::PricePerUnitModificationRepository(KeyValueContainer& container)
    : container_(container) {}

QList<PricePerUnitModification> PricePerUnitModificationRepository::parse(const QString& text) {
  QList<PricePerUnitModification> list;
  // Splitting an empty text yields one empty part, which would otherwise become an override for
  // material 0.
  if (text.isEmpty()) return list;
  const QStringList parts = text.split(QLatin1Char(','));
  // An incomplete last group still makes an entry: "12,15.5,1,40" gives 12 at 15.5 in force and 40
  // at 0.0 not in force.
  for (qsizetype i = 0; i < parts.size(); i += 3) {
    PricePerUnitModification entry;
    bool ok = false;
    const qint64 id = parts[i].trimmed().toLongLong(&ok);
    entry.materialId = ok ? id : 0;
    if (i + 1 < parts.size()) {
      const double price = parts[i + 1].trimmed().toDouble(&ok);
      // Qt parses "inf" and "nan" as valid numbers, so the finite test is needed to turn them into
      // 0.
      entry.price = ok && std::isfinite(price) ? price : 0.0;
    }
    entry.use = i + 2 < parts.size() && parts[i + 2] == QLatin1String("1");
    list.append(entry);
  }
  return list;
}

QString PricePerUnitModificationRepository::format(const QList<PricePerUnitModification>& list) {
  QStringList parts;
  for (const PricePerUnitModification& entry : list) {
    parts << QString::number(entry.materialId) << shortestRealText(entry.price)
          << (entry.use ? QStringLiteral("1") : QStringLiteral("0"));
  }
  return parts.join(QLatin1Char(','));
}

QList<PricePerUnitModification> PricePerUnitModificationRepository::get() const {
  const StoredJson stored = container_.read(QString::fromLatin1(kKey));
  if (!stored || !stored->is_string()) return {};
  return parse(QString::fromStdString(stored->get<std::string>()));
}

QCoro::Task<bool> PricePerUnitModificationRepository::save(QList<PricePerUnitModification> list) {
  // The text is built before the write starts, and it replaces the stored list, so callers must
  // pass the overrides they want to keep as well as the changed ones.
  return container_.write(QString::fromLatin1(kKey), Json(format(list).toStdString()));
}

}  // namespace vantora
