#pragma once
// The QC flag of a section card, shared by the weighing, manual-weighing and bill-detail screens: which
// status the card shows, its flag picture, whether a tap opens the result or toggles the request, and
// the result dialog's title and colour.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class SectionRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The line's QC result, else the card's override, else the line's request reason.
  Q_INVOKABLE QString qcStatus(const QString& result, const QString& override_, const QString& requestReason) const;
  // The coloured flag for a result ("flag_green.svg" ...); empty for any other status.
  Q_INVOKABLE QString qcFlagImage(const QString& status) const;
  // A status that is not blank, or a custom flag, counts as a status: a tap opens the result.
  Q_INVOKABLE bool qcHasStatus(const QString& status, bool useCustomFlag) const;
  // What a tap on the flag does: 1 open the result, 2 toggle the request, 0 nothing.
  Q_INVOKABLE int qcTapAction(const QString& status, bool useCustomFlag, bool locked) const;
  Q_INVOKABLE QString qcResultTitle(const QString& status) const;
  Q_INVOKABLE QString qcResultColor(const QString& status) const;
};

}  // namespace vantora
