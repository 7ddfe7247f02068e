#pragma once
// The LAN camera search ("/camera-search"): probes every host 1 to 255 of the configured prefix on each
// configured port at once and lists the addresses that answered, in host order. A tap hands the address
// back to whoever opened the route.
#include "app/core/controller_task.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class ICameraProbe;

struct CameraSearchServices {
  ICameraProbe& probe;
  // Where to look; the installation's settings unless a test gives its own.
  QString prefix;
  QList<int> ports;
  // Closes the route with its result.
  std::function<void(QVariant)> close = {};
  bool landscapeLayout = false;
};

class CameraSearchController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
  Q_PROPERTY(QStringList foundAddresses READ foundAddresses NOTIFY foundAddressesChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  // Fixed Thai texts, the same in every UI language.
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

 public:
  static constexpr qint64 kConnectTimeoutMs = 3000;

  explicit CameraSearchController(CameraSearchServices services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isRefreshing() const { return isRefreshing_; }
  QStringList foundAddresses() const { return found_; }
  bool landscapeLayout() const { return s_.landscapeLayout; }
  static QString title() { return QString::fromUtf8("ค้นหาอุปกรณ์ IP"); }
  static QString emptyText() { return QString::fromUtf8("ไม่มีข้อมูล"); }
  const QString& prefix() const { return s_.prefix; }
  const QList<int>& ports() const { return s_.ports; }

  // Called once the screen shows: the scan under the loading overlay.
  Q_INVOKABLE void onReady();
  Q_INVOKABLE void refresh();
  // A tap on a found address: the route closes with {"ip": address}.
  Q_INVOKABLE void choose(const QString& address);

  ControllerTask<> startScan();
  // One probe: the address when the host answered, else the empty text.
  QCoro::Task<QString> scan(QString prefix, int host, int port);

 signals:
  void isLoadingChanged();
  void isRefreshingChanged();
  void foundAddressesChanged();

 private:
  ControllerTask<> scanUnderOverlay(bool refreshing);
  void setLoading(bool loading);

  CameraSearchServices s_;
  bool isLoading_ = false;
  bool isRefreshing_ = false;
  bool started_ = false;
  QStringList found_;
};

}  // namespace vantora
