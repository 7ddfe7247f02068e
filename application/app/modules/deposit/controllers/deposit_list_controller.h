#pragma once
// What the deposit member lists share: the loading state, the failure of the last load (ScreenPage's error
// state and its retry), and the search text that narrows the rows. A list sets them through the guarded
// setters and refilters in `searchChanged`.
#include "app/core/controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class DepositListController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the deposit lists")
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY stateChanged)
  Q_PROPERTY(QString retryText READ retryText CONSTANT)

 public:
  using Controller::Controller;

  bool loading() const { return loading_; }
  QString errorText() const { return error_; }
  QString query() const { return query_; }
  Q_INVOKABLE void setQuery(const QString& query) {
    if (!assign(query_, query)) return;
    searchChanged();
    emit stateChanged();
  }
  static QString retryText() { return QStringLiteral("ลองใหม่"); }

 signals:
  void stateChanged();

 protected:
  // A load begins (the failure before it cleared) or ends with `error` (empty: it read).
  void beginLoad() {
    loading_ = true;
    error_.clear();
  }
  void endLoad(QString error = {}) {
    loading_ = false;
    error_ = std::move(error);
  }
  virtual void searchChanged() {}

 private:
  bool loading_ = true;
  QString error_;
  QString query_;
};

}  // namespace vantora
