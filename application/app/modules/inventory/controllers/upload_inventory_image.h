#pragma once
// What the stock screens' photo tile does: a tap opens the photo chooser, and a photo that was obtained and
// exists on disk is reported by `picked`. It uploads nothing and keeps nothing; the owner keeps the path.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroFwd>

namespace vantora {

class IPhotoChooser;

class UploadInventoryImage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by a stock screen's controller")

 public:
  explicit UploadInventoryImage(IPhotoChooser& chooser, QObject* parent = nullptr);

  // The tile's tap.
  Q_INVOKABLE void pick();
  // The same, awaitable: completes once the chooser has answered and the path was checked.
  QCoro::Task<> pickNow();

 signals:
  void picked(const QString& path);

 private:
  IPhotoChooser& chooser_;
};

}  // namespace vantora
