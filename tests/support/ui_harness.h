#pragma once
// Opens the application's root view in a real window (tests/ui run under xvfb-run) and watches the
// Qt message stream: any QML warning fails the running test. Screens are saved as PNG files into
// $VANTORA_SCREENSHOT_DIR.
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickView;

namespace vantora::test {

class UiHarness {
 public:
  UiHarness();
  ~UiHarness();  // closes every route, checks the warnings once more, destroys the window
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  // Starts the app in a new window of `width` x `height` through vantora_app_main, shows it, waits for
  // its first frame and saves the screen as `<screenName>.png`. False (with a test failure) when it fails.
  bool open(const QString& screenName, int width = 1280, int height = 800);

  QQuickView& view();
  // Waits (with a generous safety limit, no timing asserted) for the next frame on screen.
  bool waitForFrame();
  // Waits until the root view's StackView has no transition running and the frame after it is shown.
  bool waitUntilSettled();
  // Waits until `item`'s place and size on screen stay the same from one frame to the next (a panel that
  // slides or grows in); false when it never stands still.
  bool waitUntilStill(QQuickItem* item);
  // Waits until no pop-up is opening or closing, runs the layout audit, saves the window as
  // `<name>.png` and gives the image.
  QImage capture(const QString& name);
  QString screenshotPath(const QString& name) const;

  // The first visible item below the root whose "text" property equals `text`.
  QQuickItem* findText(const QString& text) const;

  // The first item below the root (visible or not) with this objectName.
  QQuickItem* findObject(const QString& objectName) const;
  // The last visible item of that name: a page that has just left may still hold one of the same name.
  QQuickItem* lastShown(const QString& objectName) const;
  // Waits up to `ms` for lastShown(objectName); null when it never showed.
  QQuickItem* waitShown(const QString& objectName, int ms = 15000);
  // Waits up to `ms` for `done`, then for the next frame; whether `done` came true.
  bool waitUntil(const std::function<bool()>& done, int ms = 15000);
  // Clicks the middle of `item` with the left button and waits for the frame after it.
  bool click(QQuickItem* item);

  // QML warnings seen so far (each already failed the test).
  QStringList qmlWarnings() const;

 private:
  struct Private;
  std::unique_ptr<Private> d;
};

// True when `image` shows more than a plain fill: something was drawn.
bool hasContent(const QImage& image);

}  // namespace vantora::test
