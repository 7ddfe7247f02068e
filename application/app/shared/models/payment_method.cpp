#include "app/shared/models/payment_method.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A name that is missing or not a text counts as the empty text here: a strange record is no deposit.
QString nameOrEmpty(const Json* value) {
  return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

bool namesDeposit(const QString& name) {
  QString folded;
  folded.reserve(name.size());
  for (const QChar c : name.toLower()) {
    if (c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char('-')) continue;
    folded.append(c);
  }
  return folded.contains(QLatin1String("deposit")) || folded.contains(QString::fromUtf8("ฝาก"));
}

}  // namespace

bool PaymentMethod::isDeposit() const {
  return namesDeposit(nameOrEmpty((*this)["nameEn"])) || namesDeposit(nameOrEmpty((*this)["nameTh"]));
}

}  // namespace vantora
