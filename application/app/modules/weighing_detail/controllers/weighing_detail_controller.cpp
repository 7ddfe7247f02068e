#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/bill_settting_repository.h"

namespace vantora {

WeighingDetailController::WeighingDetailController(std::shared_ptr<Report> bill, IWeighingService& service,
                                                   IBillSetttingRepository& billSettings, Options options, QObject* parent)
    : Controller(parent),
      bill_(bill ? std::move(bill) : std::make_shared<Report>()),
      service_(service),
      billSettings_(billSettings),
      options_(std::move(options)),
      selectedCustomer_(bill_->customer),
      carNumberText_(bill_->carPlate.value_or(QString())) {}

void WeighingDetailController::prepareBill() {
  Report& bill = *bill_;
  if (selectedCustomer_) bill.customer = selectedCustomer_;
  bill.customerDetail = selectedCustomer_ ? selectedCustomer_->address.value_or(QString()) : QString();
  bill.roundOff = billSettings_.getRoundedTotal();
  // No vehicle picked on this screen: the car-number field, which starts as the bill's plate.
  bill.carPlate = carNumberText_;
  if (!bill.weighing) bill.weighing = std::make_shared<WeighingList>();
  const QList<Product> products = options_.allProducts ? options_.allProducts() : QList<Product>{};
  for (const auto& line : *bill.weighing) {
    if (!line) continue;
    for (const Product& product : products) {
      if (line->materialId && product.materialId == line->materialId) {
        line->vantoMaterialId = product.id;
        break;
      }
    }
    line->calculateWeightAndPrice();
  }
}

QCoro::Task<std::optional<ReportCreateResponse>> WeighingDetailController::editWeighingTransactionSignatureOnly() {
  const LifetimeGuard alive = lifetimeGuard();
  prepareBill();
  editMode_ = false;
  if (!bill_->code) co_return std::nullopt;
  const std::shared_ptr<Report> bill = bill_;
  auto save = service_.editWeighingAllTransaction(*bill, false, true);
  ReportCreateResponse answer = co_await save;
  if (!alive) co_return answer;
  if (answer.statusCode == 200 && answer.report) {
    const Report& returned = *answer.report;
    bill->id = returned.id;
    bill->code = returned.code;
    bill->date = returned.date;
    bill->status = returned.status;
    bill->weighing = returned.weighing;
    bill->carPlate = returned.carPlate;
    bill->customer = returned.customer;
    saved_ = returned;
  }
  co_return answer;
}

}  // namespace vantora
