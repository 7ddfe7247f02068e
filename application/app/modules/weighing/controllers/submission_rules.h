#pragma once
// The text rules of the submission dialogs (the bill note and the QC request reason), kept out of QML so
// that tests read them as tables. `SubmissionRules` is their face towards QML.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

// A remark chip appended to a note, without separator; the note unchanged when the result would be longer
// than `maxLength`.
QString appendRemarkChip(const QString& note, const QString& chip, int maxLength);
// At most `maxLength` characters of `text`.
QString limitNote(const QString& text, int maxLength);

class SubmissionRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString appendChip(const QString& note, const QString& chip, int maxLength) const {
    return appendRemarkChip(note, chip, maxLength);
  }
  Q_INVOKABLE QString limit(const QString& text, int maxLength) const { return limitNote(text, maxLength); }
};

}  // namespace vantora
