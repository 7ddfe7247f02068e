#pragma once
// The stock packs of a manual sell line: the packs of the line's material, the cashier's choice and its
// total, and the ids that go with the line. A line saved with packs shows only its own packs, ticked and
// locked, even when they left the stock since.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/weighing/models/pack_page_row.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class IInventoryService;
struct ItemModel;

class WeighingInventoryPack : public Controller {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(QString packTotalWeight READ packTotalWeight NOTIFY packsChanged)
  Q_PROPERTY(bool isPackLoading READ isPackLoading NOTIFY packsChanged)
  Q_PROPERTY(bool hasPacks READ hasPacks NOTIFY packsChanged)
  Q_PROPERTY(bool isLocked READ isLocked NOTIFY packsChanged)

 public:
  struct Dependencies {
    std::function<IInventoryService*()> inventory;  // none or null: no pack is ever read
    // The line's pack ids, owned by the page: empty for a new line, the saved ones for an edited line.
    const QList<qint64>& checkedPackProductIds;
    std::function<bool()> isEditMode;
    std::function<QString()> unitName;  // the material's unit name ("KG"...); empty: none
  };

  explicit WeighingInventoryPack(Dependencies dependencies, QObject* parent = nullptr);

  ValueListModelBase* rowsModel() { return &rows_; }
  const std::vector<PackProductDetailResponses>& packProductList() const { return packs_; }
  QString packTotalWeight() const { return packTotalWeight_; }
  bool isPackLoading() const { return isPackLoading_; }
  bool hasPacks() const { return !packs_.empty(); }
  // An edited line that already carries packs: its rows are grey and ignore taps.
  bool isLocked() const;
  const std::optional<InventoryPackDetailResultModel>& inventoryPackDetail() const { return detail_; }

  // Loads the packs of a material; only packs in stock unless `filterActiveOnly` is false. A later load's
  // answer wins over an earlier one still on its way.
  ControllerTask<> getInventoryPackByID(qint64 materialId, bool filterActiveOnly = true);
  // The packs of an edited line: loaded with those out of stock, cut to the line's own, all ticked.
  // Answers the ids as loaded (the edit snapshot compares against them); empty when none remained.
  ControllerTask<QList<qint64>> loadEditPackData(qint64 materialId);
  void updateCheckedStatus();
  void calculatePackTotal();
  void onCheckboxChangePack(int index, bool checked);
  // A row's tap: its tick turned over, unless locked.
  Q_INVOKABLE void tapPack(int index);
  void uncheckAllPack();
  // Empties the list (a material change).
  void clear();
  // A list kept before a material change, put back when the change is taken back.
  void restore(std::vector<PackProductDetailResponses> packs);
  // The footer's switch starts the total again at "0".
  void resetTotal();
  QList<qint64> getCheckedPackProductIds() const;
  // The ticked ids when packs are on show, else a copy of `fallback`.
  QList<qint64> currentPackIds(const QList<qint64>& fallback) const;
  static ItemModel convertInventoryType(const QString& type);
  // The pack total as a weight: "," removed, 0 when it does not read.
  double totalAsWeight() const;

 signals:
  void packsChanged();
  // A tick changed by the cashier: the page's weight follows the total.
  void choiceChanged();

 private:
  void rebuildRows();
  void setLoading(bool loading);

  Dependencies deps_;
  std::vector<PackProductDetailResponses> packs_;
  std::optional<InventoryPackDetailResultModel> detail_;
  ValueListModel<PackPageRow> rows_;
  QString packTotalWeight_ = QStringLiteral("0");
  bool isPackLoading_ = false;
  quint64 loadGeneration_ = 0;
};

}  // namespace vantora
