#pragma once
// The main window: a QQuickView that hosts the application library. It is created hidden at the
// scaled origin and size, starts the application, and is shown maximised once the application's root
// object exists.
#include "app_library.h"
#include "platform/window_geometry.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QStringList>

#include <memory>

namespace vantora::host {

// The engine project: the data folder beside the program and what the application receives.
struct EngineProject {
  QString assetsPath;
  QString icuDataPath;  // Qt takes ICU from the system; kept for the layout of the data folder
  QString appLibraryPath;
  QString entryPoint;  // empty: the default entry
  QStringList entryArguments;

  static EngineProject fromFolder(const QString& projectFolder);
};

class HostWindow : public QObject {
  Q_OBJECT

 public:
  explicit HostWindow(EngineProject project, QObject* parent = nullptr);
  ~HostWindow() override;

  // Creates the hidden window, loads the application library, registers the native plugins and starts
  // the application. False, with error(), when the window cannot host the application.
  bool createScaled(const QString& title, LogicalPoint origin, LogicalSize size);
  QString error() const { return error_; }

  // A second start asked for the window: restore it when minimised, raise and activate it.
  void bringToFront();

  QQuickView* view() const { return view_.get(); }
  bool shown() const { return shown_; }

 signals:
  // The root object could not be created after createScaled() returned (asynchronous load).
  void startFailed(const QString& error);
  void firstFrameDrawn();

 private:
  void onStatusChanged(QQuickView::Status status);
  void showMaximizedOnce();
  void applyTheme();
  QString viewErrors() const;

  EngineProject project_;
  AppLibrary library_;
  std::unique_ptr<QQmlEngine> engine_;  // outlives the view
  std::unique_ptr<QQuickView> view_;
  QFileSystemWatcher themeWatcher_;
  QString error_;
  bool shown_ = false;
  bool frameLogged_ = false;
};

}  // namespace vantora::host
