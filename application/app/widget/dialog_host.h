#pragma once
// The one place dialogs are shown: the root view (Main.qml) attaches its dialog layer to the QML singleton
// `DialogHost`, which asks it to build app/widget/dialogs/<Name>.qml for every open and completes the
// awaiting task when the dialog reports its result (AppDialog.qml does so when it closes).
#include <QObject>
#include <QPointer>
// Complete for the meta-type of an invokable's argument.
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>

#include "app/core/i_dialogs.h"

class QJSEngine;
class QQmlEngine;

namespace vantora {

class ClockTimer;

class DialogHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackTextChanged)
  // Set for a notice (information mark and title over the text); empty for the red error snack.
  Q_PROPERTY(QString snackTitle READ snackTitle NOTIFY snackTextChanged)

 public:
  static constexpr qint64 kSnackMs = 5000;

  static DialogHost& instance();
  static DialogHost* create(QQmlEngine*, QJSEngine*);
  ~DialogHost() override;

  QCoro::Task<QVariant> open(QString name, QVariantMap arguments);
  QCoro::Task<DialogOutcome> ask(QString name, QVariantMap arguments);
  void snack(const QString& message);
  void notice(const QString& title, const QString& message);
  // Asks every open dialog to close as code closes one ("other"); without a layer they complete at once.
  void closeAll();
  QString snackText() const { return snackText_; }
  QString snackTitle() const { return snackTitle_; }

  // The dialog file of a name; empty for a name that is not a plain identifier.
  static QUrl dialogUrl(const QString& name);
  int openDialogs() const { return static_cast<int>(pending_.size()); }
  // The newest dialog still open (the one in front); 0 when none is.
  Q_INVOKABLE int topDialogId() const { return pending_.empty() ? 0 : pending_.rbegin()->first; }

  // From QML: the root view's layer that builds the dialogs. Dialogs still open when it goes complete
  // with null.
  Q_INVOKABLE void attach(QObject* layer);
  // From QML: whether the last press went down on `item` (an outside tap is one that did not).
  Q_INVOKABLE bool lastPressInside(QQuickItem* item) const;
  // From QML: the dialog `id` closed with `result`, for `reason` ("ok", "cancel", "close", "outside",
  // "back", "other"; empty: derived from the result).
  Q_INVOKABLE void complete(int id, const QVariant& result, const QString& reason = {});

 signals:
  void openRequested(int id, const QUrl& source, const QVariantMap& dialogArguments);
  // To the dialog `id` (AppDialog, ModalBottomSheet): close now.
  void closeRequested(int id);
  void snackTextChanged();

 private:
  struct Pending;
  DialogHost();
  void completeAll();
  void showMessage(const QString& title, const QString& message);

  QPointer<QObject> layer_;
  std::map<int, std::shared_ptr<Pending>> pending_;
  int nextId_ = 0;
  QString snackText_;
  QString snackTitle_;
  std::unique_ptr<ClockTimer> snackTimer_;
};

// IDialogs of the app, registered in initialize_bindings.cpp.
class QmlDialogs final : public IDialogs {
 public:
  QCoro::Task<QVariant> open(const QString& name, const QVariantMap& arguments = {}) override;
  QCoro::Task<DialogOutcome> ask(const QString& name, const QVariantMap& arguments = {}) override;
  void snack(const QString& message) override;
  void notice(const QString& title, const QString& message) override;
  void closeAll() override;
};

}  // namespace vantora
