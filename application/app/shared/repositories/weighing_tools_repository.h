#pragma once
// The saved scales: the list under "weighingTools" in the default container, in the order they were added.
#include "app/core/json.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace vantora {

inline constexpr char kWeighingToolsKey[] = "weighingTools";

// The stored list read synchronously (the weighing screen builds its scale views from it).
class DigitalWeightScaleRepository {
 public:
  std::vector<Json> get() const;  // a new empty list when nothing (or no list) is stored
};

class IWeighingToolsRepository {
 public:
  virtual ~IWeighingToolsRepository() = default;
  virtual QCoro::Task<std::vector<Json>> getWeighingTools() = 0;
  // Writes the whole list and waits for the disk.
  virtual QCoro::Task<> saveWeighingTools(std::vector<Json> tools) = 0;
};

class WeighingToolsRepository final : public IWeighingToolsRepository {
 public:
  QCoro::Task<std::vector<Json>> getWeighingTools() override;
  QCoro::Task<> saveWeighingTools(std::vector<Json> tools) override;
};

}  // namespace vantora
