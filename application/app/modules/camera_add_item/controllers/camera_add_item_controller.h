#pragma once
// The camera form ("/camera-add-item"): adds, edits or deletes one saved camera, set up from its parts
// ("generator"), as a typed URL ("custom") or as one of the computer's cameras ("usb"), and tests it live
// before saving. Only the latest test decides the preview; a superseded player is disposed when it arrives.
#include "app/core/controller_task.h"
#include "app/shared/models/camera.h"
#include "app/shared/services/camera_modules_utils.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class ICameraToolsRepository;
class RtspMediaPlayer;
class WindowsRtspCamera;

// A brand preset of the URL generator.
struct CameraDetails {
  QString brand;
  QString protocol;
  QString port;
  QString path;
};

struct CameraConfiguration {
  static const std::vector<CameraDetails>& cameraList();
};

struct CameraAddItemServices {
  using Connect = std::function<QCoro::Task<std::shared_ptr<WindowsRtspCamera>>(
      QStringList candidates, std::function<bool()> isStillWanted, std::function<void()> onDisconnected)>;
  ICameraToolsRepository& repository;
  IDialogs& dialogs;
  QVariant arguments;
  // Leaves the route (after a save or a delete).
  std::function<void()> leave = {};
  // Opens an RTSP test stream; WindowsRtspCamera::connect unless a test gives its own.
  Connect connect = {};
  // The camera permission; granted unless a test says otherwise.
  std::function<QCoro::Task<bool>()> requestCameraPermission = {};
  bool landscapeLayout = false;
};

class CameraAddItemController : public Controller {
  Q_OBJECT
  Q_MOC_INCLUDE("app/shared/utils/windows_rtsp_camera.h")
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString mode READ mode CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString fullPath READ fullPath WRITE setFullPath NOTIFY formChanged)
  Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY formChanged)
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY formChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
  Q_PROPERTY(QString port READ port WRITE setPort NOTIFY formChanged)
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QString fullPathError READ fullPathError NOTIFY formChanged)
  Q_PROPERTY(QString ipError READ ipError NOTIFY formChanged)
  Q_PROPERTY(QString protocol READ protocol WRITE setProtocol NOTIFY formChanged)
  Q_PROPERTY(QStringList protocolOptions READ protocolOptions CONSTANT)
  Q_PROPERTY(QString brand READ brand NOTIFY formChanged)
  Q_PROPERTY(QStringList brandOptions READ brandOptions CONSTANT)
  Q_PROPERTY(QString pathOption READ pathOption WRITE choosePathOption NOTIFY formChanged)
  Q_PROPERTY(bool isDefault READ isDefault WRITE setIsDefault NOTIFY formChanged)
  Q_PROPERTY(QStringList usbDevices READ usbDevices NOTIFY formChanged)
  Q_PROPERTY(QStringList usbDeviceLabels READ usbDeviceLabels NOTIFY formChanged)
  Q_PROPERTY(QString selectedUsbDevice READ selectedUsbDevice NOTIFY formChanged)
  Q_PROPERTY(QString selectedUsbLabel READ selectedUsbLabel NOTIFY formChanged)
  Q_PROPERTY(bool deleteVisible READ isEditMode CONSTANT)
  // The preview box's inputs.
  Q_PROPERTY(QString previewStatus READ previewStatus NOTIFY previewChanged)
  Q_PROPERTY(bool isPreviewConnected READ isPreviewConnected NOTIFY previewChanged)
  Q_PROPERTY(bool isPreviewLoading READ isPreviewLoading NOTIFY previewChanged)
  Q_PROPERTY(bool isWebcamPreview READ isWebcamPreview NOTIFY previewChanged)
  Q_PROPERTY(vantora::RtspMediaPlayer* rtspPlayer READ rtspPlayer NOTIFY previewChanged)
  Q_PROPERTY(QObject* webcamPreview READ webcamPreview NOTIFY previewChanged)
  Q_PROPERTY(bool hasWebcamController READ hasWebcamController NOTIFY previewChanged)
  Q_PROPERTY(bool webcamReady READ webcamReady NOTIFY previewChanged)
  Q_PROPERTY(QString usbDeviceId READ usbDeviceIdText NOTIFY previewChanged)

 public:
  static inline const QString kGenerator = QStringLiteral("generator");
  static inline const QString kCustom = QStringLiteral("custom");
  static inline const QString kUsb = QStringLiteral("usb");
  static inline const QString kConnected = QStringLiteral("Connected");
  static inline const QString kDisconnected = QStringLiteral("Disconnected");

  explicit CameraAddItemController(CameraAddItemServices services, QObject* parent = nullptr);
  ~CameraAddItemController() override;

  QString mode() const { return mode_; }
  bool isEditMode() const { return mode_ == u"edit"; }
  int editIndex() const { return editIndex_; }
  QString title() const;
  static QVariantMap texts();
  bool landscapeLayout() const { return s_.landscapeLayout; }
  QString name() const { return name_; }
  void setName(const QString& v);
  QString fullPath() const { return fullPath_; }
  void setFullPath(const QString& v);
  QString ip() const { return ip_; }
  void setIp(const QString& v);
  QString username() const { return username_; }
  void setUsername(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  QString port() const { return port_; }
  void setPort(const QString& v);
  QString path() const { return path_; }
  void setPath(const QString& v);
  QString nameError() const;
  QString fullPathError() const;
  QString ipError() const;
  QString protocol() const { return protocol_; }
  void setProtocol(const QString& v);
  static QStringList protocolOptions();
  QString brand() const { return brand_; }
  static QStringList brandOptions();
  QString pathOption() const { return pathOption_; }
  bool isDefault() const { return isDefault_; }
  void setIsDefault(bool v);
  QStringList usbDevices() const { return usbDevices_; }
  QStringList usbDeviceLabels() const;
  QString selectedUsbDevice() const { return selectedUsbDevice_; }
  QString selectedUsbLabel() const;
  std::optional<QString> usbDeviceId() const { return usbDeviceId_; }
  QString usbDeviceIdText() const { return usbDeviceId_.value_or(QString()); }
  QString previewStatus() const { return previewStatus_; }
  bool isPreviewConnected() const { return previewStatus_ == kConnected; }
  bool isPreviewLoading() const { return isPreviewLoading_; }
  bool isWebcamPreview() const { return isWebcamPreview_; }
  RtspMediaPlayer* rtspPlayer() const;
  QObject* webcamPreview() const;
  bool hasWebcamController() const { return webcamController_ != nullptr; }
  bool webcamReady() const { return !webcamPending_; }
  const std::shared_ptr<WindowsRtspCamera>& rtspCamera() const { return rtspPlayer_; }
  // Players this form disposed: replaced, superseded on arrival, or closed with the form.
  int disposedPlayers() const { return disposedPlayers_; }

  // The path option's radio buttons; "usb" puts "usb" into the URL field and reads the USB cameras.
  Q_INVOKABLE void choosePathOption(const QString& option);
  // A brand preset: its path, with the protocol "rtsp" and the port "554".
  Q_INVOKABLE void chooseBrand(const QString& brand);
  // The USB drop-down's row.
  Q_INVOKABLE void chooseUsbRow(int row);
  // "ทดสอบ".
  Q_INVOKABLE void test();
  // "บันทึก".
  Q_INVOKABLE void save();
  // "ลบ".
  Q_INVOKABLE void remove();

  // The Test URL of the generator fields: the user name as typed, the password encoded as a URI
  // component, ":" and the port always written, "/" before a non-empty path.
  static QString generatorUrl(const QString& protocol, const QString& username, const QString& password,
                              const QString& ip, const QString& port, const QString& path);
  // The URL the Test button plays for the current fields (generator or custom); empty for none.
  QString testUrl() const;

  ControllerTask<> loadUsbCameras();
  QString getUsbDeviceLabel(const QString& deviceName) const;
  void selectUsbDevice(const std::optional<QString>& deviceName);
  ControllerTask<> initializePlay(QString url);
  ControllerTask<bool> initializeUsbPreview();
  ControllerTask<> editCamera();
  ControllerTask<> deleteCamera();
  // The record the form would save now (the id and the default flag are settled by the save).
  Camera formCamera() const;

 signals:
  void formChanged();
  void previewChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  ControllerTask<> setDefaultDevice();
  ControllerTask<> runTest();
  ControllerTask<std::optional<QString>> resolveUsbDeviceId();
  ControllerTask<bool> initializeWebcamPreview(QString device);
  bool isFilled(const QString& text) const { return !text.trimmed().isEmpty(); }
  bool validate();
  void disposePlayer();
  void disposeWebcamController();
  void touch(const char* field);

  CameraAddItemServices s_;
  QString mode_ = QStringLiteral("add");
  int editIndex_ = -1;
  std::optional<Camera> edited_;
  QString name_;
  QString fullPath_;
  QString ip_;
  QString username_;
  QString password_;
  QString port_ = QStringLiteral("554");
  QString path_;
  QString protocol_ = QStringLiteral("rtsp");
  QString brand_;
  QString pathOption_ = kGenerator;
  bool isDefault_ = false;
  bool validated_ = false;
  QStringList touched_;
  QStringList usbDevices_;
  QString selectedUsbDevice_;
  std::optional<QString> usbDeviceId_;
  QString previewStatus_ = kDisconnected;
  bool isPreviewLoading_ = false;
  bool isWebcamPreview_ = false;
  std::shared_ptr<WindowsRtspCamera> rtspPlayer_;
  std::optional<CameraControllerKey> webcamKey_;
  IDeviceCameraController* webcamController_ = nullptr;
  bool webcamPending_ = false;
  std::shared_ptr<int> playToken_;
  bool closed_ = false;
  bool busy_ = false;
  int disposedPlayers_ = 0;
};

}  // namespace vantora
