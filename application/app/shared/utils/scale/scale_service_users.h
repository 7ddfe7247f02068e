#pragma once
// The app's scale service as the screens that keep it running share it. The service is looked up on each
// use, so one replaced in the registry meanwhile is never touched again. Every user holds it; the last
// hold to go closes it, so a home that leaves after its successor started never closes the service
// under that successor.
#include <functional>
#include <memory>

namespace vantora {

class IDigitalWeightScaleUtils;

class ScaleServiceUsers : public std::enable_shared_from_this<ScaleServiceUsers> {
 public:
  using Lookup = std::function<IDigitalWeightScaleUtils*()>;

  // One user's hold on the running service.
  class Hold {
   public:
    explicit Hold(std::shared_ptr<ScaleServiceUsers> users);
    ~Hold();  // the last hold closes the service then registered (not waited for)
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    std::shared_ptr<ScaleServiceUsers> users_;
  };

  // `lookup` gives the service registered now, or null when there is none.
  static std::shared_ptr<ScaleServiceUsers> create(Lookup lookup);

  // Starts the service registered now (starting a running one does nothing) and holds it.
  [[nodiscard]] std::unique_ptr<Hold> hold();
  int holds() const { return holds_; }

 private:
  explicit ScaleServiceUsers(Lookup lookup);
  void release();

  Lookup lookup_;
  int holds_ = 0;
};

}  // namespace vantora
