#pragma once
// The cameras of a screen that weighs: the cameras offered (built-in, network, USB) and the main one, the
// connection queue (one run at a time, one more run for any requests meanwhile; each attempt carries a
// token, a newer one or the close stops the older at its next wait), the network player parked while the
// scale is idle, the photo a save takes and its upload, the extra cameras and the first-use dialog.
// Every screen that weighs composes the same object.
#include "app/core/json_type.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/models/camera.h"
#include "app/shared/services/camera_modules_utils.h"

#include <QCoro/QCoroFwd>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDeviceCameras;
class IDialogs;
class INavigator;
class IOfflineFunctionalitiesRepository;
class IShopSession;
class IManagerPinCheck;
class IVaultService;
class IWeighingService;
class RtspMediaPlayer;
class ScaleFeed;
class SecondaryCameraService;
class SettingsRepository;
class Weighing;
class WeighingPhotoUploader;
class WindowsRtspCamera;
struct MainCameraResume;

class WeighingCameras : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of a weighing screen's controller")
  Q_MOC_INCLUDE("app/shared/utils/windows_rtsp_camera.h")
  Q_MOC_INCLUDE("app/shared/services/secondary_camera_service.h")
  Q_PROPERTY(QString cameraConnectionStatus READ cameraConnectionStatus NOTIFY cameraConnectionStatusChanged)
  Q_PROPERTY(QString cameraStatusText READ cameraStatusText NOTIFY cameraStatusTextChanged)
  Q_PROPERTY(bool isCameraConnecting READ isCameraConnecting NOTIFY isCameraConnectingChanged)
  Q_PROPERTY(bool isCameraConnectSuccess READ isCameraConnectSuccess NOTIFY cameraConnectionStatusChanged)
  Q_PROPERTY(bool isCameraEnabledOnWeighSetting READ isCameraEnabledOnWeighSetting NOTIFY isCameraEnabledOnWeighSettingChanged)
  Q_PROPERTY(bool isCameraEnabledOnWeigh READ isCameraEnabledOnWeigh NOTIFY isCameraEnabledOnWeighSettingChanged)
  Q_PROPERTY(vantora::RtspMediaPlayer* rtspPlayer READ rtspPlayer NOTIFY mainCameraChanged)
  Q_PROPERTY(bool isDeviceCameraSource READ isDeviceCameraSource NOTIFY mainCameraChanged)
  Q_PROPERTY(QObject* cameraPreview READ cameraPreview NOTIFY mainCameraChanged)
  Q_PROPERTY(bool hasCameraController READ hasCameraController NOTIFY mainCameraChanged)
  Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY mainCameraChanged)
  Q_PROPERTY(bool isMainCameraParked READ isMainCameraParked NOTIFY mainCameraChanged)
  Q_PROPERTY(vantora::SecondaryCameraService* secondaryCameraService READ secondaryCameras CONSTANT)
  // The camera box's saved photo instead of the live camera (an address, or null for the live picture).
  Q_PROPERTY(QVariant cameraSavedImage READ cameraSavedImage NOTIFY cameraSavedImageChanged)
  Q_PROPERTY(bool useCameraInput READ useCameraInput NOTIFY cameraSavedImageChanged)
  // The camera picker's rows: {"label", "isDefault", "isSelected"} per camera, in list order.
  Q_PROPERTY(QVariantList cameraPickerRows READ cameraPickerRows NOTIFY camerasChanged)
  // The landscape grid's title "เลือกกล้อง" shows only above cameras.
  Q_PROPERTY(bool isCameraPickerTitleShown READ isCameraPickerTitleShown NOTIFY camerasChanged)

 public:
  static constexpr qint64 kCameraInitLimitMs = 8000;
  static inline const QString kConnected = QStringLiteral("Connected");
  static inline const QString kDisconnected = QStringLiteral("Disconnected");
  static inline const QString kBuiltInCameraId = QStringLiteral("built-in");

  // The item the screen shows, for the camera box: earlier items show their saved photo.
  struct ShownItem {
    ReportWeighType type = ReportWeighType::ONE_TIME;
    bool continuous = false;
    std::shared_ptr<Weighing> current;
    std::shared_ptr<Weighing> last;
    int index = 1;                 // 1-based position of `current`
    QList<qint64> offlineRowIds;  // the offline queue's rows of the bill's items, in order
  };

  struct Dependencies {
    INavigator& navigator;      // the first-use dialog's routes
    ScaleFeed* scale = nullptr;  // the weight that parks and wakes the network camera; none: it stays open
    std::function<IShopSession*()> main;  // the shop session, or null (the waste-bank rule)
    IDialogs* dialogs = nullptr;          // none: no dialog, no notice
    IManagerPinCheck* managerPin = nullptr;  // the manager-PIN check of the permission route
    std::function<std::shared_ptr<SettingsRepository>()> settings;
    // The saved camera maps; none when no camera repository is registered.
    std::function<std::optional<std::vector<Json>>()> storedCameras;
    IDeviceCameras* deviceCameras = nullptr;  // none: the computer offers no camera
    std::function<QString()> languageCode;    // "th", "en" or "my"; Thai without it
    std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
    std::function<IWeighingService*()> weighingService;  // the own uploader's
    std::function<IVaultService*()> vault;               // the own uploader's held copies
    // The photos and the uploader a save uses; none: this object's own photos, its own uploader.
    std::function<IWeighingPhotos*()> savePhotos;
    std::function<WeighingPhotoUploader*()> uploader;
    // The screen: its item, layout and mode, its busy overlay; each may be missing.
    std::function<ShownItem()> shownItem;
    std::function<bool()> isLandscape;
    std::function<bool()> isSelling;
    std::function<bool()> typedWeight;  // the typed weight replaces the scale: the cameras stay open
    std::function<void(bool)> setLoading;
    // Starts a run on the screen's behalf (its failures are the screen's); none: run on its own.
    std::function<void(QCoro::Task<void>)> launch;
  };

  explicit WeighingCameras(Dependencies dependencies, QObject* parent = nullptr);
  ~WeighingCameras() override;

  // ---- the screen's steps
  // Listens to the weight and to the item on screen (once).
  void prepare();
  // The settings read at opening.
  void applySettings(const SettingsRepository& settings);
  // The item on screen changed: the camera box's saved photo is read again.
  void onShownItemChanged();
  // Everything disconnected; later answers change nothing.
  void close();
  bool isClosed() const { return closed_; }

  // ---- the list and the picker
  const QList<Camera>& cameras() const { return cameras_; }
  const Camera& selectedCamera() const { return selectedCamera_; }
  QVariantList cameraPickerRows() const;
  bool isCameraPickerTitleShown() const { return !cameras_.isEmpty(); }
  // A tap on the camera picker: that camera becomes the main one, then it is connected.
  Q_INVOKABLE void selectCamera(int index);
  // The entry of the computer's own camera (not stored).
  static Camera builtInCamera(bool byDefault);
  // Rebuilds the cameras offered (built-in, network, USB), chooses the main one and connects it; the
  // first-use dialog when nothing is stored and set-up is not completed.
  void setCameras();
  // The stored USB cameras, each with the device id the computer knows it by now.
  QList<Camera> _buildDeviceCameras(const QList<Camera>& stored);

  // ---- the connection
  // Requests a connection run for the selected camera: one run at a time, one more for any requests meanwhile.
  virtual void connectCamera();
  // The main camera stopped, its player disposed, the extra cameras disconnected.
  void disconnectCameras();
  void _disconnectCamera();
  QCoro::Task<> _disposeMediaPlayer();
  // The camera box's reconnect button.
  Q_INVOKABLE void reconnectCameras();
  Q_INVOKABLE void onUvcCameraStatusChanged(const QString& state);
  Q_INVOKABLE void openSecondaryCameraPicker();

  // ---- state
  QString cameraConnectionStatus() const { return cameraConnectionStatus_; }
  QString cameraStatusText() const { return cameraStatusText_; }
  bool isCameraConnecting() const { return isCameraConnecting_; }
  // What a connection reports (a page whose camera is driven elsewhere, or a test, stands in for one).
  void setCameraConnectionStatus(const QString& value);
  bool isCameraEnabledOnWeighSetting() const { return isCameraEnabledOnWeighSetting_; }
  void setIsCameraEnabledOnWeighSetting(bool value);
  // A waste-bank shop always takes the photo (its setting is locked on).
  bool isCameraEnabledOnWeigh() const;
  // Photos are off, or the main camera is connected.
  bool isCameraConnectSuccess() const;
  RtspMediaPlayer* rtspPlayer() const;
  bool isDeviceCameraSource() const { return isDeviceCameraSource_; }
  QObject* cameraPreview() const;
  bool hasCameraController() const { return cameraController_ != nullptr; }
  // No device-camera start is under way.
  bool isCameraInitialized() const { return !isCameraInitializing_; }
  bool isMainCameraParked() const { return isMainCameraParked_; }
  const std::optional<Camera>& connectedCamera() const { return connectedCamera_; }
  const std::shared_ptr<WindowsRtspCamera>& rtspCamera() const { return rtspCamera_; }
  IDeviceCameraController* cameraController() const { return cameraController_; }
  // Connection runs started so far (each `_connectCameraOnce`), and whether one is under way.
  int cameraConnectionRunCount() const { return cameraConnectionRunCount_; }
  bool isCameraConnectionRunning() const { return cameraConnectionRunning_; }
  // The extra cameras; made at first use.
  SecondaryCameraService* secondaryCameras();

  // ---- the photo
  // The photos the saves take: the main picture, the extras' collage made later.
  IWeighingPhotos* cameraPhotos();
  // The main picture as a file in the temporary folder, or none.
  QCoro::Task<std::optional<QString>> _takePicture();
  // The network camera's current frame squared on black, or none.
  QCoro::Task<std::optional<QByteArray>> _takeVideoSnapshot();
  // The photo of a save; `required`: no photo stops the save, and the cashier is told why.
  QCoro::Task<std::optional<WeighingPhoto>> takeSavePhoto(bool required);
  // The collage, then up to three attempts; the address goes into `target` (the item handed over) and the
  // held copy, and with `showOnBillDetail` onto the open bill detail. Runs on after the screen is gone;
  // `photoUploaded` when the screen still lives.
  QCoro::Task<> uploadSavedItemPhoto(WeighingPhoto photo, qint64 weighingId, std::shared_ptr<Weighing> target,
                                     qint64 billId, qint64 lineKey, bool weighOut, bool showOnBillDetail = false);
  // The uploader when none is given (a screen built without the app's registry).
  WeighingPhotoUploader* ownPhotoUploader();
  // The photo pipelines: a device picture cropped to its centred square and made at most 1024 square at
  // quality 80; a network frame (already square) made at most 800 wide at quality 85. None: not decodable.
  static QCoro::Task<std::optional<QByteArray>> deviceCameraPhoto(QByteArray picture);
  static std::optional<QByteArray> networkCameraPhoto(const QByteArray& squareFrame);
  // "screenshot-kivra-yyyy-MM-dd HH-mm-ss.jpg" in the temporary folder, " (2)", " (3)"... when taken.
  static std::optional<QString> writePhotoFile(const QByteArray& bytes, const QDateTime& at);

  // ---- parking the network camera
  // True at once when the network camera is not parked; else the one shared wake-up.
  QCoro::Task<bool> _resumeMainCamera();
  void _parkMainCamera();
  void _onIpCameraStreamsOpenChanged(bool open);

  // ---- what the camera box shows
  // The live camera shows for the item being weighed (weigh-in and weigh-out always).
  bool useCameraInput() const;
  QVariant cameraSavedImage() const;
  // The stored weigh-in photo of the item on screen when it is kept in the offline queue, or none.
  QCoro::Task<std::optional<QByteArray>> getOfflineWeighingInImageBytes();

 signals:
  void cameraConnectionStatusChanged();
  void cameraStatusTextChanged();
  void isCameraConnectingChanged();
  void isCameraEnabledOnWeighSettingChanged();
  void mainCameraChanged();
  void cameraSavedImageChanged();
  void camerasChanged();
  // An upload wrote its address into the item handed over (the screen still lives).
  void photoUploaded();

 private:
  // Alive while the object is and not closed.
  struct Lifetime {
    QPointer<const WeighingCameras> object;
    std::shared_ptr<bool> open;
    bool alive() const { return object && open && *open; }
  };
  Lifetime lifetime() const { return Lifetime{this, open_}; }
  void start(QCoro::Task<void> task);
  ShownItem shownItem() const;
  IShopSession* main() const { return dependencies_.main ? dependencies_.main() : nullptr; }
  std::shared_ptr<SettingsRepository> settings() const;
  bool isLandscape() const { return dependencies_.isLandscape && dependencies_.isLandscape(); }
  bool _isCameraSetupCompletedOnWeigh() const;

  void setCameraStatusText(const QString& value);
  void setIsCameraConnecting(bool value);

  QCoro::Task<> _runQueuedCameraConnections();
  QCoro::Task<> _connectCameraOnce();
  QCoro::Task<> _connectNetworkCameraOnWindows(QStringList urls, quint64 token);
  QCoro::Task<bool> _initializeDeviceCamera(std::optional<DeviceCameraDescription> camera, CameraResolution preset,
                                            quint64 token);
  void _disposeMedia();
  QCoro::Task<bool> _waitMainCameraResumed(std::shared_ptr<MainCameraResume> resume);
  void _onMainCameraResumeFailed();
  void _connectSecondaryCameras();
  void _notifySecondaryCamerasIncomplete(const QStringList& names);
  bool _keepIpCameraStreamsOpen() const;
  void _showInitialCameraSetupDialog();
  // Reads the offline photo of the item on screen for the camera box (a "data:" address).
  void _refreshOfflineSavedImage();
  QCoro::Task<> _showCameraPermissionSettingsPinDialog();
  QCoro::Task<> _openCameraPermissionSettings();
  QCoro::Task<> _addCameraFromSetup();
  void _useDeviceCameraFromSetup();

  Dependencies dependencies_;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
  bool closed_ = false;
  bool prepared_ = false;
  QList<Camera> cameras_;
  Camera selectedCamera_;
  bool isCameraEnabledOnWeighSetting_ = false;
  QString cameraConnectionStatus_ = kDisconnected;
  QString cameraStatusText_ = kDisconnected;
  bool isCameraConnecting_ = false;
  std::optional<Camera> connectedCamera_;
  std::shared_ptr<WindowsRtspCamera> rtspCamera_;
  bool isDeviceCameraSource_ = true;
  IDeviceCameraController* cameraController_ = nullptr;
  std::optional<CameraControllerKey> pendingCameraController_;
  bool isCameraInitializing_ = false;
  bool isMainCameraParked_ = false;
  std::shared_ptr<MainCameraResume> mainCameraResume_;
  quint64 cameraConnectionToken_ = 0;
  bool cameraConnectionRunning_ = false;
  bool isCameraConnectionRequestedAgain_ = false;
  int cameraConnectionRunCount_ = 0;
  bool isPinCheckInProgress_ = false;
  SecondaryCameraService* secondaryCameras_ = nullptr;
  std::unique_ptr<IWeighingPhotos> cameraPhotos_;
  QString offlineSavedImage_;
  quint64 offlineSavedImageTicket_ = 0;
  WeighingPhotoUploader* ownPhotoUploader_ = nullptr;
};

}  // namespace vantora
