#pragma once
// The privacy notice ("/pdpa"): loaded when the screen is on, read to the end before it can be accepted.
// Accepting goes to "/main" at once while the acceptance is sent; declining signs out to "/login".
// The screen cannot be left with the back action.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/controller_task.h"

namespace vantora {

class ClockTimer;
class IDeviceUserRepository;
class INavigator;
class IPdpaService;

class PdpaController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
  Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY changed)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool isReadToEnd READ isReadToEnd NOTIFY changed)
  Q_PROPERTY(bool showScrollDownButton READ showScrollDownButton NOTIFY changed)
  Q_PROPERTY(bool canAccept READ isReadToEnd NOTIFY changed)

 public:
  static constexpr qint64 kFitCheckDelayMs = 300;
  static constexpr double kEndSlack = 30.0;

  PdpaController(IPdpaService& service, IDeviceUserRepository& deviceUsers, INavigator& navigator,
                 QObject* parent = nullptr);
  ~PdpaController() override;

  QString noticeText() const { return notice_.value_or(QString()); }
  bool hasNotice() const { return notice_.has_value(); }
  bool isLoading() const { return isLoading_; }
  bool isReadToEnd() const { return readToEnd_; }
  bool showScrollDownButton() const { return showScrollDown_; }

  // One or two backslashes followed by "n" become a line break.
  static QString withLineBreaks(QString text);

  // The view reports its text's scroll position and how far it can scroll.
  Q_INVOKABLE void scrolled(double position, double maxScrollExtent);
  // The view reports the scroll extent whenever its layout changes (0: the whole text fits).
  Q_INVOKABLE void layoutChanged(double maxScrollExtent, bool onScreen);
  // The round button: the view animates to the end, then calls scrolledToBottom().
  Q_INVOKABLE void scrollToBottom();
  Q_INVOKABLE void scrolledToBottom();
  // The accept button: only once read to the end.
  Q_INVOKABLE void accept();
  // The decline button.
  Q_INVOKABLE void decline();
  // The back action is refused on this screen.
  Q_INVOKABLE bool allowsBack() const { return false; }

  ControllerTask<> loadNotice();
  ControllerTask<> acceptPdpa();
  ControllerTask<> logout();

 signals:
  void changed();
  void scrollToBottomRequested();

 protected:
  void onReady() override;
  void onClose() override;

 private:
  void setReadToEnd();

  IPdpaService& service_;
  IDeviceUserRepository& deviceUsers_;
  INavigator& navigator_;
  std::optional<QString> notice_;
  bool isLoading_ = false;
  bool readToEnd_ = false;
  bool showScrollDown_ = false;
  double maxExtent_ = -1;
  bool onScreen_ = false;
  std::unique_ptr<ClockTimer> fitCheck_;
};

}  // namespace vantora
