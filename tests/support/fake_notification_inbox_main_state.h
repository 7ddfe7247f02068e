#pragma once
// The home controller as the inbox sees it: the quality-check right, and a last-sync check that records
// its calls and answers when the test says so.
#include "app/modules/notification_inbox/controllers/notification_inbox_main_state.h"

#include <vector>

namespace vantora {

class FakeNotificationInboxMainState : public INotificationInboxMainState {
 public:
  bool isQcFeatureStaff() const override { return qcStaff; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone) override {
    ++checks;
    lastIndex = navigatorKeyIndex;
    pageOpen = std::move(isPageOpen);
    done = std::move(onDone);
    co_return;
  }

  bool qcStaff = true;
  bool landscape = false;
  int checks = 0;
  int lastIndex = 0;
  std::function<bool()> pageOpen;
  std::function<void(bool)> done;
};

}  // namespace vantora
