#pragma once
// A stock service that answers from what the test sets: the history days, and nothing for the rest.
#include "app/modules/inventory/services/inventory_service.h"

namespace vantora::test {

class StubInventoryService : public IInventoryService {
 public:
  QList<InventoryHistoryResultModel> days;

  QCoro::Task<InventoryResultModel> getInventoryById(qint64) override { co_return InventoryResultModel{}; }
  QCoro::Task<QList<InventoryHistoryResultModel>> getInventoryHistory() override {
    QList<InventoryHistoryResultModel> copy = days;  // by value: the days stay for the next load
    co_return copy;
  }
  QCoro::Task<ReportCreateResponse> createWeighingInventory(InventoryRequestModel, qint64) override {
    co_return ReportCreateResponse{};
  }
  QCoro::Task<std::optional<UploadImageResultModel>> uploadInventoryImage(QString) override { co_return std::nullopt; }
  QCoro::Task<QList<InventoryPackResultModel>> getInventoryPack() override { co_return QList<InventoryPackResultModel>{}; }
  QCoro::Task<InventoryPackDetailResultModel> getInventoryPackById(qint64) override {
    co_return InventoryPackDetailResultModel{};
  }
  QCoro::Task<ApiResponse> createPack(InventoryPackRequestModel) override { co_return ApiResponse(); }
  QCoro::Task<ApiResponse> deletePackById(qint64) override { co_return ApiResponse(); }
};

}  // namespace vantora::test
