/*
 * Maps a car to and from JSON through two member lists and joins its plate parts into text.
 * Reading takes the owner's type, name, phone and grade, but writing leaves them out, so a written
 * car reads back without them.
 */
#include "app/modules/car_add/models/car.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const RecordForm& carReadForm() {
  // Built on first use. C++ makes this initialization thread-safe, which matters because large
  // pages are read on a worker thread.
  static const RecordForm form(Car::staticMetaObject,
                               {{"id"}, {"prefix"}, {"digit"}, {"province"}, {"type"},
                                {"weight", nullptr, /*anyNumber=*/true}, {"customerType"}, {"customerName"},
                                {"customerTel"}, {"customerGrade"}, {"customerId"}, {"appUserId"}});
  return form;
}

const RecordForm& carWriteForm() {
  static const RecordForm form(Car::staticMetaObject, {{"id"}, {"prefix"}, {"digit"}, {"province"}, {"type"},
                                                       {"weight"}, {"customerId"}, {"appUserId"}});
  return form;
}

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

Car Car::fromJson(const Json& json) {
  Car car;
  carReadForm().read(json, &car);
  json_read::optionalText(json, "kivrauser");
  return car;
}

Json Car::toJson() const { return carWriteForm().write(this); }

// A missing part keeps its separator: without a province the text is "กข 1234 ", with the space at
// its end.
QString Car::listText() const {
  return orEmpty(prefix) + QLatin1Char(' ') + orEmpty(digit) + QLatin1Char(' ') + orEmpty(province);
}

QString Car::carNumberText() const {
  return orEmpty(prefix) + QStringLiteral(" - ") + orEmpty(digit) + QLatin1Char(' ') + orEmpty(province);
}

}  // namespace vantora
