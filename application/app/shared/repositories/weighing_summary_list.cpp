#include "app/shared/repositories/weighing_summary_list.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/shared/repositories/key_value_container.h"

#include <QJsonDocument>

namespace vantora {

QVariantList storedWeighingSummaryList() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingSummaryListKey));
  if (!stored.has_value() || !stored->is_array()) return {};
  QVariantList entries;
  for (const Json& entry : *stored)
    if (entry.is_object()) entries << QJsonDocument::fromJson(QByteArray::fromStdString(entry.dump())).toVariant();
  return entries;
}

}  // namespace vantora
