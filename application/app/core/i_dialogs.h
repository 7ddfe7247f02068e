#pragma once
// How a controller asks the user: it opens a dialog by name and awaits its answer, or shows a short
// message at the bottom of the screen. The app serves it with the root view's dialog host (a dialog is
// the file app/widget/dialogs/<name>.qml); controller tests use the scripted FakeDialogs.
//   const QVariant answer = co_await dialogs_.open("Message", {{"title", t}, {"message", m}});
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace vantora {

// Why a dialog closed. The QML side names them "ok", "cancel", "close", "outside", "back", "other".
enum class DismissReason { Ok, Cancel, CloseIcon, TapOutside, Back, Other };

struct DialogOutcome {
  QVariant answer;  // null when the dialog closed without one
  DismissReason reason = DismissReason::Other;
};

// The reason of a QML name; an unknown or empty name is "ok" with an answer and "other" without.
DismissReason dismissReasonFromName(const QString& name, const QVariant& answer);
QString dismissReasonName(DismissReason reason);

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // Completes when the dialog closes, with the value it closed with; a null QVariant when it was
  // dismissed or could not be shown.
  virtual QCoro::Task<QVariant> open(const QString& name, const QVariantMap& arguments = {}) = 0;
  // As open, and also why the dialog closed. The default serves dialogs that do not say why: an answer
  // counts as "ok", none as "other".
  virtual QCoro::Task<DialogOutcome> ask(const QString& name, const QVariantMap& arguments = {});
  // A short message that goes away by itself.
  virtual void snack(const QString& message) = 0;
  // The floating notice: an information mark, a title and a text below it, gone by itself as the
  // snack goes; it takes the place of whatever message is on screen. The default folds it into a snack.
  virtual void notice(const QString& title, const QString& message);
  // Closes every dialog still open, as code closes one ("other"): each waiting open completes without an
  // answer. For a screen that leaves while something may still be asked over it.
  virtual void closeAll() = 0;
};

}  // namespace vantora
