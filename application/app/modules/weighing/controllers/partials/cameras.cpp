// The screen's cameras are their own object: here it is built and wired, and the device pickers of both
// layouts (the scales' rows; the cameras' rows are the cameras' own).
#include "app/modules/weighing/controllers/weighing_controller.h"

#include "app/modules/weighing/controllers/device_picker.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/models/weighing_tool.h"

namespace vantora {

// Builds the cameras object, gives it what it needs from the controller and joins the signals of
// both, then offers the device pickers and a few forwarders to it. State flows in through
// callbacks that read the controller when they are called, and flows back as the controller's own
// signals, to which the screen is bound. _prepareCameras has to run first, since the other methods
// that use cameras_ dereference it without a test.
void WeighingController::_prepareCameras() {
  // The navigator is dereferenced at this point, so it has to be set among the services before the
  // cameras are prepared.
  WeighingCameras::Dependencies d{.navigator = *services_.navigator};
  d.scale = scaleFeed_;
  d.main = services_.main;
  d.dialogs = services_.dialogs;
  d.managerPin = services_.userService;
  d.settings = services_.settings;
  d.storedCameras = services_.storedCameras;
  d.deviceCameras = services_.deviceCameras;
  d.languageCode = services_.languageCode;
  d.offlineStore = services_.offlineStore;
  d.weighingService = services_.weighingService;
  // The vault, the photo store and the uploader are handed over as functions, so the cameras get
  // what saving_ holds at the time of use and not at construction.
  d.vault = [this] { return saving_.vault; };
  d.savePhotos = [this] { return saving_.photos; };
  d.uploader = [this] { return saving_.uploader; };
  // Gives a snapshot of the shown item in one piece. The weighing items inside are shared
  // pointers, so changes to them reach the bill.
  d.shownItem = [this] {
    WeighingCameras::ShownItem item;
    item.type = weighingType();
    item.continuous = weighingTypeContinuous();
    item.current = currentWeighingItem();
    item.last = lastWeighingItem();
    item.index = currentWeighingItemIndex();
    item.offlineRowIds = offlineWeighingTransactionItemIds();
    return item;
  };
  d.isLandscape = [this] { return isLandscapeLayout(); };
  d.isSelling = [this] { return isSellingMode_.value(); };
  d.typedWeight = [this] { return useInputWeightInstead(); };
  d.setLoading = [this](bool on) { setIsLoading(on); };
  // The task is moved on to the controller's launch, so work started by the cameras runs under the
  // same handling as the controller's own.
  d.launch = [this](QCoro::Task<> task) { launch(std::move(task)); };
  // The controller is passed as the parent, which in Qt ties the lifetime of the cameras to it;
  // the callbacks above capture this and rely on that.
  cameras_ = new WeighingCameras(std::move(d), this);
  // The save checks and the screen's predicates read the camera through the screen's signals.
  connect(cameras_, &WeighingCameras::cameraConnectionStatusChanged, this, &WeighingController::cameraConnectionStatusChanged);
  connect(cameras_, &WeighingCameras::isCameraEnabledOnWeighSettingChanged, this,
          &WeighingController::isCameraEnabledOnWeighSettingChanged);
  // The same signal is forwarded a second time as a connection change: readers bound only to the
  // connection status must also look again when the setting is switched.
  connect(cameras_, &WeighingCameras::isCameraEnabledOnWeighSettingChanged, this,
          &WeighingController::cameraConnectionStatusChanged);
  connect(cameras_, &WeighingCameras::photoUploaded, this, [this] {
    // The uploaded photo belongs to the bill, so the bill is announced as changed and the held
    // bills are loaded again. The announcement also reaches the cameras through the connection
    // made below.
    emit currentReportChanged();
    launch(heldBills_->reload());
  });
  for (auto signal : {&WeighingController::currentReportChanged, &WeighingController::currentWeighingItemIndexChanged}) {
    connect(this, signal, cameras_, &WeighingCameras::onShownItemChanged);
  }
}

void WeighingController::_startCameraFeature() { cameras_->prepare(); }

// Gathers each change that can alter a picker row into one signal. It has to follow
// _prepareCameras, because the last connection needs the cameras object.
void WeighingController::_prepareDevicePickers() {
  for (auto signal : {&WeighingController::weightScalesChanged, &WeighingController::selectedWeightScaleChanged,
                      &WeighingController::highlightScaleSectionChanged, &WeighingController::highlightCameraSectionChanged}) {
    connect(this, signal, this, &WeighingController::devicePickersChanged);
  }
  connect(cameras_, &WeighingCameras::camerasChanged, this, &WeighingController::devicePickersChanged);
}

bool WeighingController::isCameraEnabledOnWeigh() const { return cameras_->isCameraEnabledOnWeigh(); }

bool WeighingController::isCameraConnectSuccess() const { return cameras_->isCameraConnectSuccess(); }

void WeighingController::connectCamera() { cameras_->connectCamera(); }

void WeighingController::setCameras() { cameras_->setCameras(); }

void WeighingController::disconnectCameras() { cameras_->disconnectCameras(); }

QString WeighingController::selectedScaleName() const {
  // No scale selected is a normal state and gives an empty name.
  const std::shared_ptr<WeightScale>& scale = scaleFeed_->selectedWeightScale();
  return scale ? scale->name() : QString();
}

QVariantList WeighingController::scalePickerRows() const {
  QList<DevicePickerItem> items;
  for (const auto& scale : scaleFeed_->weightScales()) {
    items << DevicePickerItem{scale->name(), scale->setDefault(), std::nullopt};
  }
  // The selection is passed to the row builder as a name, not as a scale object.
  return devicePickerRows(items, selectedScaleName());
}

}  // namespace vantora
