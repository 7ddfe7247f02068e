#pragma once
// "/scan-customer-qrcode": reads the member code that the member app shows, with a camera of the computer
// or from a picture file, looks the member up on the platform and closes. The camera stops at its first
// batch of codes; one lookup runs at a time, and after a found member no other starts. Its texts are Thai
// in every language.
#include "app/core/controller_task.h"
#include "app/shared/arguments/scan_customer_qrcode_arguments.h"
#include "app/shared/services/camera_modules_utils.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vantora {

class ECodeScanner;
class IVideoFrameRelay;
class IDialogs;
class IImageFileChooser;
class INavigator;
class IScanCustomerQrcodeService;

class ScanCustomerQrcodeController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isTorchOn READ isTorchOn NOTIFY changed)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(QString titleText READ titleText CONSTANT)
  Q_PROPERTY(QString hintText READ hintText CONSTANT)

 public:
  static constexpr qint64 kCollectionMs = 150;
  static constexpr double kRoomBelowSquare = 200;
  static inline const QString kInvalidTitle = QStringLiteral("ข้อมูลไม่ถูกต้อง");
  static inline const QString kInvalidMessage = QStringLiteral("กรุณาลองสแกนคิวอาร์โค้ดผู้ใช้จากแอป Moravel ใหม่อีกครั้ง");
  static inline const QString kNoCodeTitle = QStringLiteral("ไม่พบ QR Code");
  static inline const QString kNoCodeMessage = QStringLiteral("กรุณาเลือกภาพใหม่ที่มี QR Code ที่ชัดเจน");
  static inline const QString kAlreadyLinked = QStringLiteral("บัญชี Moravel นี้เคยผูกกับรายชื่อลูกค้าแล้ว");

  struct Services {
    IScanCustomerQrcodeService& service;
    IDialogs& dialogs;
    INavigator& navigator;
    IImageFileChooser& pictures;
    bool landscape = false;
  };

  // `arguments`: a map whose "successAction" names a ScanCustomerQrcodeSuccessAction; anything else is no
  // scan-arguments record.
  ScanCustomerQrcodeController(Services services, const QVariant& arguments, QObject* parent = nullptr);
  ~ScanCustomerQrcodeController() override;

  bool isTorchOn() const { return isTorchOn_; }
  bool isLoading() const { return isLoading_; }
  bool landscapeLayout() const { return s_.landscape; }
  QString titleText() const;
  QString hintText() const;
  bool isLookupRunning() const { return lookupRunning_; }
  ScanCustomerQrcodeSuccessAction successAction() const { return successActionOrDefault(argumentAction_); }
  ECodeScanner& scanner() const;

  // The most frequent text; among equally frequent ones the first to reach that count; empty for none.
  static QString chooseText(const QStringList& texts);
  // The integer "appUserId" of a "moravel:" URI; none for any other text.
  static std::optional<qint64> appUserIdOf(const QString& text);
  // The scan square of a body of that size: its side the width less 50 (at most the height less the room
  // for the hint and the buttons), centred across, its top at half of (height less side) less 27.5.
  Q_INVOKABLE QRectF scanSquare(double width, double height) const;
  // The body's size: the scanner searches the square of it.
  Q_INVOKABLE void setBodySize(double width, double height);
  Q_INVOKABLE void toggleTorch();
  Q_INVOKABLE void pickImage() { launch(pickImageAndScanQrCode()); }
  // The view's video output: the camera's live frames go to its sink.
  Q_INVOKABLE void attachPreview(QObject* videoSink);

  // A batch of texts from the camera or a picture: the camera stops for good, the most frequent text is
  // looked up (not awaited).
  void _onQrCodeDetected(QStringList texts);
  ControllerTask<> getMRVAppUserInfo(QString text);
  ControllerTask<> pickImageAndScanQrCode();

 signals:
  void changed();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  QCoro::Task<> onScannerBatch(QStringList texts);
  ControllerTask<> openCamera();
  ControllerTask<> showInvalid();
  ControllerTask<> succeed(ScanCustomerQrcodeSuccessAction action);
  void setLoading(bool value);

  Services s_;
  std::optional<ScanCustomerQrcodeSuccessAction> argumentAction_;
  std::unique_ptr<ECodeScanner> scanner_;
  std::optional<CameraControllerKey> cameraKey_;
  QPointer<QObject> previewTarget_;
  // The camera's frames to the view's sink, made once the camera runs (the media module).
  std::unique_ptr<IVideoFrameRelay> preview_;
  bool isTorchOn_ = false;
  bool isLoading_ = false;
  bool lookupRunning_ = false;
};

}  // namespace vantora
