/*
 * Loads and saves this device's print preferences. Opening the screen starts a coroutine that
 * reads the stored auto print choice, asks the server for the shop's bill setting and settles the
 * copy mode from both. The switches update the shown value first and then start the write without
 * waiting for it. One change signal serves all the notifying properties, and it is emitted only
 * when a value really differs.
 */
#include "app/modules/printer_setting/controllers/printer_setting_controller.h"

#include "app/core/caught.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/shared/repositories/printer_tools_repository.h"

#include <stdexcept>

namespace vantora {

PrinterSettingController::PrinterSettingController(IPrinterSettingRepository& settings, IBillService& bills,
                                                   IShopSession& main, KeyValueContainer& container, QObject* parent)
    : Controller(parent), settings_(settings), bills_(bills), main_(main), container_(container) {}

void PrinterSettingController::onInit() { launch(fetchData()); }

// The property is declared CONSTANT, so QML bindings read it without following later changes.
bool PrinterSettingController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

void PrinterSettingController::setLoading(bool value) {
  if (assign(loading_, value)) emit changed();
}

ControllerTask<> PrinterSettingController::fetchData() {
  setLoading(true);
  try {
    auto reading = caught(settings_.getValueAutoPrint());
    Caught<bool> stored = co_await reading;
    // Published before the server is asked, so auto print shows its stored value even when the
    // steps below fail.
    if (assign(autoPrint_, std::move(stored).get())) emit changed();

    // The shop's setting, then the device's own choice, which wins when it made one.
    const std::optional<qint64> branch = main_.currentBranchId();
    // Thrown only to reach the catch block below, which logs the reason; a failed bill answer
    // takes the same way.
    if (!branch) throw std::runtime_error("no branch selected");
    auto asking = bills_.getBill(*branch);
    const Result<BillResponse> answer = co_await asking;
    if (!answer) throw std::runtime_error(answer.message().toStdString());
    const BillResponse& response = answer.value();
    auto local = caught(settings_.getBillCountPrintType());
    Caught<QString> localMode = co_await local;
    const QString mode = resolveCopyMode(std::move(localMode).get(), response.bill.countPrint);
    if (assign(countPrintType_, mode)) emit changed();
    // Only the container is written, not the settings repository. The resolved mode may come from
    // the shop, and storing it there would turn it into the device's own choice, which then wins
    // over later changes of the shop's setting.
    launch(writeCountPrintType(container_, mode));
    logger().i(QStringLiteral("-----storage data from setting---- ") + mode);
  } catch (const std::exception& e) {
    // The copy switch stays off and "countPrintType" as it was.
    logger().w(QStringLiteral("Print settings: ") + QString::fromUtf8(e.what()));
  }
  // Also reached after a failure, since the catch block does not rethrow; otherwise the screen
  // would keep showing its loading state.
  setLoading(false);
}

void PrinterSettingController::setAutoPrintProcess(bool value) {
  if (isClosed()) return;
  if (assign(autoPrint_, value)) emit changed();
  // Launched even when the value was already the shown one, so a repeated tap writes it again.
  launch(settings_.setAutoPrint(value));
}

void PrinterSettingController::setPlusCopyBillProcess(bool value) {
  if (isClosed()) return;
  const QString mode = value ? kPlusCopy : kNoCopy;
  if (assign(countPrintType_, mode)) emit changed();
  // Two stores are kept in step: the container's entry is the one the print engine reads, and the
  // repository's entry is the device's choice that fetchData reads at the next opening.
  launch(writeCountPrintType(container_, mode));
  launch(settings_.setBillCountPrintType(mode));
  logger().i(QStringLiteral("Count Print Type save: ") + mode);
}

}  // namespace vantora
