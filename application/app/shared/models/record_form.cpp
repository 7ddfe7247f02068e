/*
 * Moves values between JSON members and gadget properties by walking a field table. The
 * constructor resolves each property by name and settles its Kind, so read() and write() need just
 * a switch and no property lookup by name. Both take the record as an untyped pointer, so it must
 * point to the gadget type the form was built for. Optional properties are written on every
 * completed read, even with none, while plain ones are written when a value is present.
 */
#include "app/shared/models/record_form.h"

#include <QMetaProperty>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "app/middleware/api/json_reading.h"

namespace vantora {

namespace {
// Integer is qint64 and Int is int; they are apart because the value handed to a property is built
// in its exact type.
enum class Kind { Integer, Int, Real, Text, Boolean, OptionalInteger, OptionalReal, OptionalText, OptionalBoolean };

bool kindOf(QMetaType type, Kind* kind) {
  static const std::pair<QMetaType, Kind> kinds[] = {
      {QMetaType::fromType<qint64>(), Kind::Integer},
      {QMetaType::fromType<int>(), Kind::Int},
      {QMetaType::fromType<double>(), Kind::Real},
      {QMetaType::fromType<QString>(), Kind::Text},
      {QMetaType::fromType<bool>(), Kind::Boolean},
      {QMetaType::fromType<std::optional<qint64>>(), Kind::OptionalInteger},
      {QMetaType::fromType<std::optional<double>>(), Kind::OptionalReal},
      {QMetaType::fromType<std::optional<QString>>(), Kind::OptionalText},
      {QMetaType::fromType<std::optional<bool>>(), Kind::OptionalBoolean},
  };
  // Types match exactly: a float property finds no row, returns false and so stops the
  // constructor.
  for (const auto& [t, k] : kinds) {
    if (t == type) {
      *kind = k;
      return true;
    }
  }
  return false;
}

template <typename T>
void writeOptional(const QMetaProperty& property, void* record, const std::optional<T>& value) {
  // The optional itself goes into the QVariant, so none overwrites whatever the property held
  // before.
  property.writeOnGadget(record, QVariant::fromValue(value));
}
}  // namespace

struct RecordForm::Field {
  // Kept as a pointer, not a copy, so the key text must live as long as the form, as a string
  // literal does.
  const char* key;
  QMetaProperty property;
  Kind kind;
  bool anyNumber;
};

RecordForm::RecordForm(const QMetaObject& gadget, std::initializer_list<RecordField> fields) : gadget_(gadget) {
  for (const RecordField& f : fields) {
    // {"weight"} looks for a property named weight; {"weight", "mass"} ties the same key to the
    // property mass.
    const char* name = f.property ? f.property : f.key;
    const int index = gadget.indexOfProperty(name);
    // qFatal() ends the program, so a wrong table shows the first time the form is built.
    if (index < 0) qFatal("%s has no property %s", gadget.className(), name);
    const QMetaProperty property = gadget.property(index);
    Kind kind{};
    if (!kindOf(property.metaType(), &kind)) {
      qFatal("%s.%s: type %s has no JSON form", gadget.className(), name, property.typeName());
    }
    if (f.anyNumber && kind != Kind::Real && kind != Kind::OptionalReal)
      qFatal("%s.%s: only a real takes any number", gadget.className(), name);
    fields_.push_back({f.key, property, kind, f.anyNumber});
  }
}

RecordForm::~RecordForm() = default;

void RecordForm::read(const Json& object, void* record) const {
  using namespace json_read;
  json_read::requireObject(object, gadget_.className());
  // Fields are stored one after another, so an exception at the third leaves the first two in the
  // record; readRecord() drops its local record in that case.
  for (const Field& f : fields_) {
    switch (f.kind) {
      case Kind::OptionalInteger: writeOptional(f.property, record, optionalInteger(object, f.key)); break;
      case Kind::OptionalReal:
        writeOptional(f.property, record, f.anyNumber ? optionalNumber(object, f.key) : optionalReal(object, f.key));
        break;
      case Kind::OptionalText: writeOptional(f.property, record, optionalText(object, f.key)); break;
      case Kind::OptionalBoolean: writeOptional(f.property, record, optionalBoolean(object, f.key)); break;
      // A plain field keeps its default when the member is absent or null.
      case Kind::Integer:
        if (auto v = optionalInteger(object, f.key)) f.property.writeOnGadget(record, QVariant::fromValue(*v));
        break;
      case Kind::Int:
        if (auto v = optionalInteger(object, f.key)) f.property.writeOnGadget(record, QVariant::fromValue(int(*v)));
        break;
      case Kind::Real:
        if (auto v = f.anyNumber ? optionalNumber(object, f.key) : optionalReal(object, f.key))
          f.property.writeOnGadget(record, QVariant::fromValue(*v));
        break;
      case Kind::Text:
        if (auto v = optionalText(object, f.key)) f.property.writeOnGadget(record, QVariant::fromValue(*v));
        break;
      case Kind::Boolean:
        if (auto v = optionalBoolean(object, f.key)) f.property.writeOnGadget(record, QVariant::fromValue(*v));
        break;
    }
  }
}

Json RecordForm::write(const void* record) const {
  Json json = Json::object();
  for (const Field& f : fields_) {
    const QVariant value = f.property.readOnGadget(record);
    // Creates the member as null first; the switch then fills it.
    Json& member = json[f.key];
    switch (f.kind) {
      case Kind::Integer: member = value.value<qint64>(); break;
      case Kind::Int: member = value.value<int>(); break;
      case Kind::Real: member = value.value<double>(); break;
      case Kind::Text: member = value.value<QString>().toStdString(); break;
      case Kind::Boolean: member = value.value<bool>(); break;
      case Kind::OptionalInteger: member = json_read::orNull(value.value<std::optional<qint64>>()); break;
      case Kind::OptionalReal: member = json_read::orNull(value.value<std::optional<double>>()); break;
      case Kind::OptionalText: member = json_read::orNull(value.value<std::optional<QString>>()); break;
      case Kind::OptionalBoolean: member = json_read::orNull(value.value<std::optional<bool>>()); break;
    }
  }
  return json;
}

}  // namespace vantora
