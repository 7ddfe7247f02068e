#pragma once
// The saved printers in memory for the printer screens' tests; `failRead` makes the reads throw.
#include "app/core/json.h"
#include "app/shared/repositories/printer_tools_repository.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace vantora::test {

class MemoryPrinterTools final : public IPrinterToolsRepository {
 public:
  Json stored = Json::array();
  int writes = 0;
  bool failRead = false;
  QCoro::Task<Json> getPrinterTools() override {
    if (failRead) throw std::runtime_error("the store cannot be read");
    Json copy = stored;  // the promise moves what it is handed
    co_return copy;
  }
  QCoro::Task<> savePrinterTool(Json list) override {
    stored = std::move(list);
    ++writes;
    co_return;
  }
};

}  // namespace vantora::test
