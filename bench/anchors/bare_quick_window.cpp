// The plain-Qt anchor of the cold start and idle memory benches: a bare Qt Quick window in the Material
// style, created at the app's window size and shown maximised as the app shows its own, with one page and
// one label. It prints its first swapped frame as the app does under VANTORA_HOST_TRACE.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>

#include <cstdio>

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QGuiApplication app(argc, argv);
  QQuickView view;
  view.setGeometry(0, 0, 1280, 720);
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  QQmlComponent page(view.engine());
  page.setData(R"(
import QtQuick
import QtQuick.Controls
Page {
    Label { anchors.centerIn: parent; text: "Vantora"; font.pixelSize: 24 }
}
)",
               QUrl(QStringLiteral("qrc:/bare/Page.qml")));
  QObject* root = page.create();
  if (!root) {
    std::fprintf(stderr, "bare-window: %s\n", qPrintable(page.errorString()));
    return 1;
  }
  view.setContent(page.url(), &page, root);
  bool logged = false;
  QObject::connect(
      &view, &QQuickWindow::frameSwapped, &app,
      [&] {
        if (logged) return;
        logged = true;
        std::printf("bare-window: first-frame ms=%lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
      },
      Qt::QueuedConnection);
  view.showMaximized();
  return app.exec();
}
