#pragma once
// The text of one input field of a screen, held by its controller: the view binds `text` both ways, the
// controller reads and writes it and listens to its changes.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class TextFieldModel : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

 public:
  explicit TextFieldModel(QString text = {}, QObject* parent = nullptr) : QObject(parent), text_(std::move(text)) {}

  const QString& text() const { return text_; }
  void setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit textChanged(text_);
  }
  void clear() { setText(QString()); }

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
};

}  // namespace vantora
