#pragma once
// A stock service that answers from what the test sets: the history days; empty records for the reads and saves, and no photo upload.
#include "app/modules/inventory/services/inventory_service.h"

namespace vantora::test {

class StubInventoryService : public IInventoryService {
 public:
  QList<InventoryHistoryResultModel> days;

  QCoro::Task<Result<InventoryResultModel>> getInventoryById(qint64) override {
    co_return Result<InventoryResultModel>::success(InventoryResultModel{});
  }
  QCoro::Task<Result<QList<InventoryHistoryResultModel>>> getInventoryHistory() override {
    QList<InventoryHistoryResultModel> copy = days;  // by value: the days stay for the next load
    co_return Result<QList<InventoryHistoryResultModel>>::success(std::move(copy));
  }
  QCoro::Task<Result<ReportCreateResponse>> createWeighingInventory(InventoryRequestModel, qint64) override {
    co_return Result<ReportCreateResponse>::success(ReportCreateResponse{});
  }
  QCoro::Task<Result<UploadImageResultModel>> uploadInventoryImage(QString) override {
    co_return Result<UploadImageResultModel>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("no upload here"));
  }
  QCoro::Task<Result<QList<InventoryPackResultModel>>> getInventoryPack() override {
    co_return Result<QList<InventoryPackResultModel>>::success({});
  }
  QCoro::Task<Result<InventoryPackDetailResultModel>> getInventoryPackById(qint64) override {
    co_return Result<InventoryPackDetailResultModel>::success(InventoryPackDetailResultModel{});
  }
  QCoro::Task<Result<ApiResponse>> createPack(InventoryPackRequestModel) override {
    co_return Result<ApiResponse>::success(ApiResponse());
  }
  QCoro::Task<Result<ApiResponse>> deletePackById(qint64) override { co_return Result<ApiResponse>::success(ApiResponse()); }
};

}  // namespace vantora::test
