/*
 * Turns one user choice into the path of a reduced photo. The source sheet's answer leads to the
 * webcam dialog or to the library chooser, and both branches pass their file through the same
 * reduction before anything is returned. The callback form and the QML object wrap the awaited
 * `pickImage` in launched work, while `PickerPhotoChooser` awaits it directly. Dialogs and chooser
 * are held by reference across the waits, so they must outlive a running pick.
 */
#include "app/widget/x_image_picker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/shared/utils/image_compress_util.h"
#include "app/shared/utils/temporary_pictures.h"
#include "app/widget/webcam_capture_dialog.h"

namespace vantora {

PicturesFolderChooser::PicturesFolderChooser(IDialogs& dialogs, QString folder)
    : dialogs_(dialogs), folder_(std::move(folder)) {}

QCoro::Task<QStringList> PicturesFolderChooser::chooseImages(bool multiple) {
  (void)multiple;  // the list sheet picks one
  // The folder is looked up and listed anew on each call, so a picture added since then shows up
  // next time.
  const QString folder =
      folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : folder_;
  const QDir dir(folder);
  const QStringList names = dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                           QStringLiteral("*.JPG"), QStringLiteral("*.JPEG"), QStringLiteral("*.PNG")},
                                          QDir::Files, QDir::Name);
  QVariantMap arguments{{QStringLiteral("title"), QStringLiteral("Photo Library")},
                        {QStringLiteral("options"), names}};
  auto asking = dialogs_.open(QStringLiteral("OptionSheet"), arguments);
  const QVariant answer = co_await asking;
  // A dismissed sheet and an empty answer both become an empty list, which `pickImage` takes as a
  // cancel.
  if (answer.isNull() || answer.toString().isEmpty()) co_return QStringList{};
  // The sheet answers with a bare file name, so the folder goes back in front: "a.jpg" in "/p"
  // gives "/p/a.jpg".
  co_return QStringList{dir.filePath(answer.toString())};
}

// The input path comes back unchanged when the file cannot be opened or `fitJpeg` yields nothing.
// A result equal to the input therefore means that no copy was made, and `pickImage` relies on
// this before it discards the camera's file.
QCoro::Task<QString> XImagePicker::resizeLikeImagePicker(QString path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) co_return path;
  const QByteArray bytes = file.readAll();
  file.close();
  auto fitting = ImageCompressUtil::fitJpeg(bytes);
  const std::optional<QByteArray> reduced = co_await fitting;
  if (!reduced) co_return path;
  co_return TemporaryPictures::write(QStringLiteral("picked_"), QStringLiteral(".jpg"), *reduced);
}

QCoro::Task<std::optional<QString>> XImagePicker::pickImage(IDialogs& dialogs, IImageFileChooser& chooser) {
  auto asking = dialogs.open(QString::fromLatin1(kSheet));
  const QString source = (co_await asking).toString();
  // An exception from either source or from the reduction is logged and ends as none, like a
  // cancel. One from the source sheet above is outside the block and reaches the caller.
  try {
    if (source == QLatin1String("camera")) {
      auto taking = WebcamCaptureDialog::show(dialogs);
      const std::optional<QString> taken = co_await taking;
      if (!taken) co_return std::nullopt;
      auto reducing = resizeLikeImagePicker(*taken);
      QString reduced = co_await reducing;
      // The unreduced photo is ours alone: only the reduced copy goes on.
      if (reduced != *taken) TemporaryPictures::discard(*taken);
      co_return reduced;
    }
    if (source == QLatin1String("library")) {
      auto choosing = chooser.chooseImages(false);
      const QStringList chosen = co_await choosing;
      if (chosen.isEmpty()) co_return std::nullopt;
      // The chosen file belongs to the user, so it is not discarded after the reduction, unlike
      // the camera's photo.
      auto reducing = resizeLikeImagePicker(chosen.front());
      co_return co_await reducing;
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "Image picker failed:" << e.what();
  }
  co_return std::nullopt;
}

namespace {
QCoro::Task<> deliver(IDialogs& dialogs, IImageFileChooser& chooser, std::function<void(QString)> onPicked) {
  auto picking = XImagePicker::pickImage(dialogs, chooser);
  const std::optional<QString> picked = co_await picking;
  if (picked && !picked->isEmpty() && onPicked) onPicked(*picked);
}
}  // namespace

QCoro::Task<std::optional<QString>> PickerPhotoChooser::choosePhoto() {
  auto picking = XImagePicker::pickImage(dialogs_, library_);
  co_return co_await picking;
}

void XImagePicker::showImagePicker(IDialogs& dialogs, IImageFileChooser& chooser,
                                   std::function<void(QString)> onPicked) {
  // The callback moves into the coroutine, which keeps it alive until the pick has ended.
  launch(deliver(dialogs, chooser, std::move(onPicked)), "XImagePicker");
}

void ImagePicker::show() {
  Dependencies& registry = Dependencies::instance();
  // The view may destroy this object while the sheet is open; the guarded pointer is then null and
  // no signal is sent.
  QPointer<ImagePicker> self(this);
  XImagePicker::showImagePicker(registry.require<IDialogs>(), registry.require<IImageFileChooser>(),
                                [self](const QString& path) {
                                  if (self) emit self->picked(path);
                                });
}

}  // namespace vantora
