#pragma once
// What a screen opened over the bill list asks of it when it closes: read the list again. The bill list's
// route registers it while it is on the stack; a screen that finds none does nothing.
namespace vantora {

class IBillListReload {
 public:
  virtual ~IBillListReload() = default;
  virtual void reloadBillList() = 0;
};

}  // namespace vantora
