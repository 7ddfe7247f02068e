#pragma once
// The manager's prices per material for the manual bill that is open, in the default key-value container
// under "price_per_unit_materials_modification": a JSON array of {"materialId", "pricePerUnit", "used"} in
// the order they were first set. The weighing screen keeps its own overrides elsewhere.
#include <QCoro/QCoroFwd>
#include <QList>

#include <optional>

namespace vantora {

class KeyValueContainer;

struct PricePerUnitModificationModel {
  qint64 materialId = 0;
  double pricePerUnit = 0.0;
  bool used = false;

  bool operator==(const PricePerUnitModificationModel&) const = default;
};

class IPricePerUnitMaterialsModificationRepository {
 public:
  virtual ~IPricePerUnitMaterialsModificationRepository() = default;
  // The stored list, or none when the key is absent or its value is not a list of whole entries.
  virtual std::optional<QList<PricePerUnitModificationModel>> getPricePerUnitModificationList() const = 0;
  // Visible to the next read at once; the task ends when the file is written (callers need not await it).
  virtual QCoro::Task<bool> save(QList<PricePerUnitModificationModel> list) = 0;
  virtual QCoro::Task<bool> deleteList() = 0;  // the whole list, as a bill ends

  // The first entry of this material, or none.
  std::optional<PricePerUnitModificationModel> find(qint64 materialId) const;
  // store: set the material's entry (the first one of its id) or append one; otherwise drop every entry of
  // its id. The whole list is written, not awaited.
  void put(qint64 materialId, bool used, bool store, double price);
};

class PricePerUnitMaterialsModificationRepository final : public IPricePerUnitMaterialsModificationRepository {
 public:
  static constexpr char kKey[] = "price_per_unit_materials_modification";

  PricePerUnitMaterialsModificationRepository();  // the default container
  explicit PricePerUnitMaterialsModificationRepository(KeyValueContainer& container);

  std::optional<QList<PricePerUnitModificationModel>> getPricePerUnitModificationList() const override;
  QCoro::Task<bool> save(QList<PricePerUnitModificationModel> list) override;
  QCoro::Task<bool> deleteList() override;

 private:
  KeyValueContainer& container_;
};

}  // namespace vantora
