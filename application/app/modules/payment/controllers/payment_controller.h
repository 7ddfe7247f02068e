#pragma once
// The payment-method screen ("/payment"): which of the shop's active methods this computer offers at
// checkout. The choice lives in the account's payment store ("enabledList"), shared with every checkout.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/payment/models/payment_method_card.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantora {

class IShopSession;
class PaymentRepository;

class PaymentController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled CONSTANT)
  // One card per selectable method, in list order; rebuilt whenever the status map changes.
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)

 public:
  static constexpr char kVoucherWalletName[] = "kestrel pay";
  static constexpr char kVoucherWalletLabel[] = "Kestrel Pay";
  static constexpr char kVoucherWalletIcon[] = "qrc:/Vantora/assets/images/payment_kestrel_pay_icon.svg";
  static constexpr char kPaymentIcon[] = "qrc:/Vantora/assets/images/payment_icon.svg";

  using StatusMap = std::vector<std::pair<PaymentMethodStatus, bool>>;

  explicit PaymentController(IShopSession& main, QObject* parent = nullptr);
  ~PaymentController() override;

  bool loading() const { return loading_; }
  bool isLandscapeImageEnabled() const;
  ValueListModelBase* cards() { return &cards_; }
  const std::vector<PaymentMethodCard>& cardValues() const { return cards_.values(); }
  const StatusMap& statusMap() const { return statusMap_; }
  std::vector<PaymentMethod> paymentMethods() const;

  void togglePaymentMethodEnablingStatus(const PaymentMethod& method);
  // The switch of a card, by the method's id.
  Q_INVOKABLE void toggle(qint64 paymentTypeId);

  // The voucher wallet: `nameEn` in lower case is "kestrel pay".
  static bool isVoucherWallet(const PaymentMethod& method);

 signals:
  void loadingChanged();
  void statusMapChanged();

 protected:
  void onReady() override;
  void onClose() override;

 private:
  ControllerTask<> load();
  std::shared_ptr<PaymentRepository> repository() const;
  void setStatusMap(StatusMap map);
  void rebuildCards();

  IShopSession& main_;
  std::shared_ptr<PaymentRepository> repo_;
  StatusMap statusMap_;
  bool loading_ = true;
  ValueListModel<PaymentMethodCard> cards_;
};

}  // namespace vantora
