#pragma once
// One photo from the user: a bottom sheet offers "Camera" (the webcam dialog) and "Photo Library" (the
// platform's image chooser). What comes back is reduced to fit 960 x 960 as a JPEG of quality 50 before the
// caller gets it. The caller discards the copy (TemporaryPictures::discard) once it has used it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "app/core/i_dialogs.h"
#include "app/widget/photo_chooser.h"

namespace vantora {

// The library source: the platform's own image chooser.
class IImageFileChooser {
 public:
  virtual ~IImageFileChooser() = default;
  // The chosen images' paths, empty when the user cancelled; throws when the chooser fails.
  virtual QCoro::Task<QStringList> chooseImages(bool multiple) = 0;
};

// The desktop chooser here: the image files of the user's Pictures folder (or `folder`) as a list sheet.
class PicturesFolderChooser final : public IImageFileChooser {
 public:
  explicit PicturesFolderChooser(IDialogs& dialogs, QString folder = {});
  QCoro::Task<QStringList> chooseImages(bool multiple) override;

 private:
  IDialogs& dialogs_;
  QString folder_;
};

class XImagePicker {
 public:
  static constexpr const char* kSheet = "ImageSourceSheet";
  // Shows the source sheet and returns at once; `onPicked` gets the reduced file later, and is not called
  // when the user cancels or the picking fails.
  static void showImagePicker(IDialogs& dialogs, IImageFileChooser& chooser, std::function<void(QString)> onPicked);
  // The same, awaited: the reduced file, or none.
  static QCoro::Task<std::optional<QString>> pickImage(IDialogs& dialogs, IImageFileChooser& chooser);
  // The file's bytes through fitJpeg into a new "picked_<ms>.jpg"; a file that is no image is passed on.
  static QCoro::Task<QString> resizeLikeImagePicker(QString path);
};

// The screens' photo chooser: the picker's sheet over the app's dialogs and library chooser.
class PickerPhotoChooser final : public IPhotoChooser {
 public:
  PickerPhotoChooser(IDialogs& dialogs, IImageFileChooser& library) : dialogs_(dialogs), library_(library) {}
  QCoro::Task<std::optional<QString>> choosePhoto() override;

 private:
  IDialogs& dialogs_;
  IImageFileChooser& library_;
};

// The picker as a view reaches it: show() opens the sheet over the registered dialogs and chooser, and
// `picked` carries the reduced file's path.
class ImagePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;
  Q_INVOKABLE void show();

 signals:
  void picked(const QString& path);
};

}  // namespace vantora
