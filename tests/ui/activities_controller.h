#pragma once
// The weighing controller as the submission chain leaves it: two activities, a customer (a member or not)
// and a bill of three lines, for the window tests of the dialogs over the weighing screen.
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/weighing_controller.h"

#include <memory>

namespace vantora::test {

class ActivitiesController : public WeighingController {
 public:
  using WeighingController::WeighingController;
  void joinActivities(bool member = true, qint64 billId = 0) {
    ActivityResultModel a;
    a.id = 1;
    a.activityName = QStringLiteral("ขวดแลกแต้ม รักษ์โลก");
    ActivityResultModel b;
    b.id = 2;
    b.activityName = QStringLiteral("กระป๋องอะลูมิเนียม");
    activities_ = {a, b};
    Customer customer;
    customer.name = QStringLiteral("สมชาย");
    if (member) customer.appUserId = 9;
    customerVehicle()->setSelectedCustomer(customer);
    Report bill;
    if (billId) bill.id = billId;
    bill.weighing = std::make_shared<WeighingList>(
        WeighingList{std::make_shared<Weighing>(), std::make_shared<Weighing>(), std::make_shared<Weighing>()});
    setCurrentReport(bill);
  }

 protected:
  // This shop's installation names a support chat, so the confirmation shows its link.
  std::optional<QString> supportContactAddress() const override { return QStringLiteral("https://chat.operator.example/shop"); }
};

}  // namespace vantora::test
