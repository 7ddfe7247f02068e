#pragma once
// The one form of a server record: a Q_GADGET value whose JSON members are listed once, in a field table,
// and read and written through that table. The table names each member's key and the gadget property
// that holds it; the property's type decides the JSON kind (the same rules as json_read):
//   qint64/int: an integer   double: a real only   QString: a text   bool: a boolean
//   std::optional<...> of these: absent or null gives none, and none is written as null.
// A member of another kind raises JsonFormatError. Writing gives every field in table order.
// Only the JSON type's declaration here: models include this, never the JSON library.
//   const RecordForm& UserKivra::form() {
//     static const RecordForm form(staticMetaObject, {{"allTransaction"}, {"allWeight"}, ...});
//     return form;
//   }
#include "app/core/json_type.h"

#include <QtCore/qobjectdefs.h>

#include <initializer_list>
#include <vector>

namespace vantora {

struct RecordField {
  const char* key;
  const char* property = nullptr;  // the key when null
  // A double member that also takes a whole number ("weight": 1500); it is still written as a real.
  bool anyNumber = false;
};

class RecordForm {
 public:
  // Every property must exist and have a supported type (checked here, once, with a qFatal).
  RecordForm(const QMetaObject& gadget, std::initializer_list<RecordField> fields);
  ~RecordForm();
  RecordForm(const RecordForm&) = delete;
  RecordForm& operator=(const RecordForm&) = delete;

  // Fills the table's properties of `record` (a gadget of this form's type) from a JSON object.
  void read(const Json& object, void* record) const;
  Json write(const void* record) const;

 private:
  struct Field;
  const QMetaObject& gadget_;
  std::vector<Field> fields_;
};

// For a Q_GADGET R with `static const RecordForm& form()`; use them in R's .cpp, where the JSON library is.
template <class R>
R readRecord(const Json& object) {
  R record{};
  R::form().read(object, &record);
  return record;
}
template <class R, class J = Json>  // J: a dependent type, since Json is incomplete here
J writeRecord(const R& record) {
  return R::form().write(&record);
}

}  // namespace vantora
