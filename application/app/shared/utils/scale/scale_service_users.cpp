#include "app/shared/utils/scale/scale_service_users.h"

#include "app/core/async.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <QDebug>

#include <exception>

namespace vantora {

namespace {
// Nobody waits for either; a failure is logged.
void startService(IDigitalWeightScaleUtils* service) {
  launch(service->initializeWeightScaleUtilities(), "ScaleServiceUsers");
}
void closeService(IDigitalWeightScaleUtils* service) { launch(service->closeWeightScaleUtilities(), "ScaleServiceUsers"); }
}  // namespace

ScaleServiceUsers::ScaleServiceUsers(Lookup lookup) : lookup_(std::move(lookup)) {}

std::shared_ptr<ScaleServiceUsers> ScaleServiceUsers::create(Lookup lookup) {
  return std::shared_ptr<ScaleServiceUsers>(new ScaleServiceUsers(std::move(lookup)));
}

std::unique_ptr<ScaleServiceUsers::Hold> ScaleServiceUsers::hold() {
  ++holds_;
  if (IDigitalWeightScaleUtils* service = lookup_ ? lookup_() : nullptr) startService(service);
  return std::make_unique<Hold>(shared_from_this());
}

void ScaleServiceUsers::release() {
  if (holds_ > 0) --holds_;
  if (holds_ > 0) return;
  if (IDigitalWeightScaleUtils* service = lookup_ ? lookup_() : nullptr) closeService(service);
}

ScaleServiceUsers::Hold::Hold(std::shared_ptr<ScaleServiceUsers> users) : users_(std::move(users)) {}

ScaleServiceUsers::Hold::~Hold() {
  // A lookup that finds no service reports the wiring fault itself; a destructor must not pass it on.
  try {
    users_->release();
  } catch (const std::exception& e) {
    qCritical().noquote() << "The scale service could not be released:" << e.what();
  }
}

}  // namespace vantora
