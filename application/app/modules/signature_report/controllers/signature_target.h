#pragma once
// What the signature pad hands to the bill summary that opened it (`WeighingSummaryController`): the
// exported PNG as the customer's or the staff member's signature, then the save of the signatures. The
// summary's route registers its controller under this interface; tests give a fake.
#include <QByteArray>
#include <QCoro/QCoroTask>

namespace vantora {

class ISignatureTarget {
 public:
  virtual ~ISignatureTarget() = default;

  virtual void setCustomerSignatureImage(QByteArray png) = 0;
  virtual void setStaffSignatureImage(QByteArray png) = 0;
  // Writes the signatures into the bill or bills and saves them; reports its own failures.
  virtual QCoro::Task<> editSignature() = 0;
};

}  // namespace vantora
