#pragma once
// "/weighing-preload": the short transit page of continuous weighing. Opened with the bill just weighed out
// and "qcContinuous" true, it shows the loading veil and, 800 ms after its first frame, opens a weigh-in of
// the same vehicle with that bill's weigh-out weight and photo. Any other arguments leave it empty.
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/modules/report/models/report.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class INavigator;
class IWeighingContext;

class WeighingPreloadController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr qint64 kNavigationDelayMs = 800;

  // `reloadBelow`: loads the in/out list again when one lies below (none: nothing).
  WeighingPreloadController(IWeighingContext& weighing, INavigator& navigator, QVariant arguments, bool landscape,
                            std::function<void()> reloadBelow, QObject* parent = nullptr);
  ~WeighingPreloadController() override;

  bool isLoading() const { return isLoading_; }
  bool landscapeLayout() const { return landscape_; }
  bool qcContinuous() const { return qcContinuous_; }
  // The page drew its first frame: the wait starts (only for a continuous weigh-in).
  Q_INVOKABLE void firstFrameShown();
  // The arguments of the continuous weigh-in of `bill` (each none that the bill lacks).
  static QVariantMap weighInArguments(const std::optional<Report>& bill);

 signals:
  void isLoadingChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void goToWeighing();

  IWeighingContext& weighing_;
  INavigator& navigator_;
  std::function<void()> reloadBelow_;
  std::optional<Report> report_;
  bool qcContinuous_ = false;
  bool isLoading_ = true;
  bool landscape_ = false;
  bool started_ = false;
  std::unique_ptr<ClockTimer> navigationTimer_;
};

}  // namespace vantora
