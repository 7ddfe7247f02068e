#pragma once
// The bill summary as the signature pad sees it: it keeps the images it was given and counts the saves,
// which stay pending until the test releases them when `holdSaves` is set.
#include "app/core/completion.h"
#include "app/modules/signature_report/controllers/signature_target.h"

#include <memory>
#include <optional>

namespace vantora {

class FakeSignatureTarget : public ISignatureTarget {
 public:
  void setCustomerSignatureImage(QByteArray png) override { customer = std::move(png); }
  void setStaffSignatureImage(QByteArray png) override { staff = std::move(png); }
  QCoro::Task<> editSignature() override {
    ++saves;
    if (holdSaves) {
      auto held = release_;
      co_await Completion::wait(held);
    }
    ++savesDone;
  }
  void release() { release_->complete(); }

  std::optional<QByteArray> customer, staff;
  bool holdSaves = false;
  int saves = 0;
  int savesDone = 0;

 private:
  std::shared_ptr<Completion> release_ = Completion::create();
};

}  // namespace vantora
