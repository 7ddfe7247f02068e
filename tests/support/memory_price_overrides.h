#pragma once
// The manager's stored price overrides in memory, for the manual screens' tests.
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora::test {

class MemoryOverrides final : public IPricePerUnitMaterialsModificationRepository {
 public:
  std::optional<QList<PricePerUnitModificationModel>> list;
  std::optional<QList<PricePerUnitModificationModel>> getPricePerUnitModificationList() const override { return list; }
  QCoro::Task<bool> save(QList<PricePerUnitModificationModel> l) override {
    list = std::move(l);
    co_return true;
  }
  QCoro::Task<bool> deleteList() override {
    list.reset();
    co_return true;
  }
};

}  // namespace vantora::test
