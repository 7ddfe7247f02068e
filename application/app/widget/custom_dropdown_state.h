#pragma once
// The error state of the form dropdowns. They are not form fields: a saving form calls attemptSave() on
// each of them so that their error texts show.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

// CustomDropdown: the message comes from the caller's errorText; a choice clears it for good.
class CustomDropdownState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

 public:
  using QObject::QObject;

  QString errorText() const { return errorText_; }
  // The initial message; taken only while the user has made no choice.
  void setErrorText(const QString& text);
  QString errorMessage() const { return message_; }
  bool showError() const { return showError_; }
  bool hasError() const { return showError_ && !message_.isEmpty(); }

  Q_INVOKABLE void attemptSave(bool isRequired, const QString& value);
  Q_INVOKABLE void setShowError();
  // The user chose an item.
  Q_INVOKABLE void choose();

 signals:
  void changed();

 private:
  QString errorText_;
  QString message_;
  bool showError_ = false;
  bool chosen_ = false;
};

// CustomDropdownHeader: the expense-type dropdown with its fixed message.
class CustomDropdownHeaderState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

 public:
  explicit CustomDropdownHeaderState(QObject* parent = nullptr);

  QString errorMessage() const { return message_; }
  bool hasError() const { return attempted_ && !message_.isEmpty(); }

  Q_INVOKABLE void attemptSave(const QString& value);
  Q_INVOKABLE void setShowError();
  Q_INVOKABLE void choose();

 signals:
  void changed();

 private:
  QString message_;
  bool attempted_ = false;
};

}  // namespace vantora
