#pragma once
// One choice of the language screen: the code it stores, the letter of its badge and its own name
// (each language is named in itself, so the labels never change with the language).
#include <QMetaType>
#include <QString>

namespace vantora {

struct LanguageChoice {
  Q_GADGET
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString badge MEMBER badge)
  Q_PROPERTY(QString label MEMBER label)

 public:
  QString code;
  QString badge;
  QString label;

  bool operator==(const LanguageChoice&) const = default;
};

}  // namespace vantora
