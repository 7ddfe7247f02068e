#pragma once
// The bill detail controller ("/weighing-detail"). The summary's route registers it too, beside the
// summary controller, holding the same bill object; there it saves the signatures of a single bill. Only
// that save is here so far: the bill prepared as the detail screen prepares it, then written whole in
// edit mode, without the voucher cancellation and without any dialog.
#include "app/core/controller.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/product_add/models/product.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class IWeighingService;
class IBillSetttingRepository;

class WeighingDetailController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")

 public:
  struct Options {
    std::function<QList<Product>()> allProducts;  // the catalogue, for the platform material ids
  };

  WeighingDetailController(std::shared_ptr<Report> bill, IWeighingService& service, IBillSetttingRepository& billSettings,
                           Options options, QObject* parent = nullptr);

  const std::shared_ptr<Report>& currentReport() const { return bill_; }
  const std::optional<Report>& savedReport() const { return saved_; }
  bool isEditMode() const { return editMode_; }
  std::shared_ptr<Customer> selectedCustomer() const { return selectedCustomer_; }

  // The signature-only save: the answer, or none when nothing was sent (no bill code). A refused save
  // changes nothing more; the caller decides what the user sees.
  QCoro::Task<std::optional<ReportCreateResponse>> editWeighingTransactionSignatureOnly();

 private:
  void prepareBill();

  std::shared_ptr<Report> bill_;
  IWeighingService& service_;
  IBillSetttingRepository& billSettings_;
  Options options_;
  std::shared_ptr<Customer> selectedCustomer_;
  QString carNumberText_;
  std::optional<Report> saved_;
  bool editMode_ = false;
};

}  // namespace vantora
