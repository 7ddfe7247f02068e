#pragma once
// The deductions of the weighing screen: the lists of the item being weighed (one per material chosen for
// it, or one while no material is chosen), the lists of the saved items, the amount to deduct, the short
// text on the item, the check before a save and the breakdown. Every screen that weighs items composes it.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QCoro/QCoroFwd>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>

namespace vantora {

class IDialogs;
class Weighing;

class WeightDeductions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_PROPERTY(QString currentText READ currentText NOTIFY currentTextChanged BINDABLE bindableCurrentText)
  Q_PROPERTY(bool hasDeductions READ hasDeductions NOTIFY hasDeductionsChanged BINDABLE bindableHasDeductions)
  Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged BINDABLE bindableIsAvailable)
  Q_PROPERTY(double remainingWeightAfterDeduction READ remainingWeightAfterDeduction NOTIFY remainingWeightAfterDeductionChanged)

 public:
  using DeductionList = QList<DeductWeight>;
  using DeductionsByMaterial = std::map<qint64, DeductionList>;

  struct Dependencies {
    std::function<std::shared_ptr<Weighing>()> currentItem;  // the item on screen, or none
    std::function<bool()> isCurrentItemTheLast;              // the item on screen is the unsaved one
    std::function<bool()> isEditingMode;                     // an earlier item of the bill is being corrected
    std::function<void()> markEdited;                        // a saved item's deductions changed
    std::function<double()> weighedWeight;                   // the weight the check and the breakdown use
    std::function<void()> itemChanged;                       // the item's deduction fields were written
    IDialogs* dialogs = nullptr;                             // none: the check only answers
    std::function<QString()> languageCode;                   // "th", "en" or "my"; Thai without it
  };

  explicit WeightDeductions(Dependencies dependencies, QObject* parent = nullptr);
  ~WeightDeductions() override;

  // The key of an item in the saved lists: its bill-line id, else its id, else -1.
  static qint64 itemKey(const Weighing& item);
  static QString _generateWeightDeductionText(const DeductionList& list);
  static double calculateDeductVolume(const DeductionList& list, double weight);

  const DeductionsByMaterial& workingWeightDeductions() const { return working_; }
  const DeductionList& currentWeightDeductions() const { return current_; }
  const std::map<qint64, DeductionsByMaterial>& savedWeightDeductions() const { return saved_; }

  // The list of the item on screen; a fresh empty one where none is kept.
  DeductionList& getCurrentWeightDeductionList();
  DeductionList& getCurrentWeightDeductionListFor(const Weighing& item);
  // The same deduction (by id) counts once more; one without id is an entry of its own.
  void addCurrentWeightDeduction(DeductWeight deduction);
  Q_INVOKABLE void clearCurrentWeightDeduction();
  void _clearCachedWeightDeduction();
  void _saveCurrentWeightDeduction(qint64 itemKey, qint64 materialId);
  void _clearCurrentWeightDeductionIfInvalidMaterialUnitCaught(const QString& unit);
  void _clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode();
  // The screen closes: nothing is kept.
  void clearAll();
  // Correcting earlier items: the saved lists are copied on entry; a cancel puts the copied entries back
  // (entries not copied stay) and empties the copy.
  void cacheSavedForReversion();
  void revertCachedSaved();
  const std::map<qint64, DeductionsByMaterial>& cachedSavedWeightDeductions() const { return cachedSaved_; }
  void removeSaved(qint64 itemKey);
  void setSaved(qint64 itemKey, DeductionsByMaterial lists);
  QString getCurrentWeightDeductionText() { return _generateWeightDeductionText(getCurrentWeightDeductionList()); }
  // The item's deduction name and amount follow its list, unless its QC is complete.
  void updateCurrentWeightDeductionToWeighingList();
  QString hintTextDeductWeigh() const;

  // The check before an item is saved: true when the deductions fit (a dialog says why not).
  QCoro::Task<bool> showDeductDialog();
  // The rows of the breakdown dialog, as shown.
  QVariantMap deductWeighingDetail();
  QCoro::Task<void> showDeductWeighingDetail();

  // The item on screen moved or changed: what derives from it is read again.
  void itemMoved() { revision_ = revision_.value() + 1; }

  QString currentText() const { return currentText_.value(); }
  QBindable<QString> bindableCurrentText() const { return &currentText_; }
  bool hasDeductions() const { return hasDeductions_.value(); }
  QBindable<bool> bindableHasDeductions() const { return &hasDeductions_; }
  // Read now: the item on screen has a material. `isAvailable` is the same rule, bound for the views.
  bool isWeightDeductionAvailable() const;
  bool isAvailable() const { return isAvailable_.value(); }
  QBindable<bool> bindableIsAvailable() const { return &isAvailable_; }
  double remainingWeightAfterDeduction() const { return remainingWeight_; }

 signals:
  void weightDeductionsChanged();
  void currentTextChanged();
  void hasDeductionsChanged();
  void isAvailableChanged();
  void remainingWeightAfterDeductionChanged();

 private:
  std::shared_ptr<Weighing> currentItem() const;
  bool isLast() const;
  // The list of the item on screen, or none where none is kept.
  const DeductionList* findCurrent() const;
  void changed();

  Dependencies dependencies_;
  DeductionsByMaterial working_;
  DeductionList current_;
  std::map<qint64, DeductionsByMaterial> saved_;
  std::map<qint64, DeductionsByMaterial> cachedSaved_;
  DeductionList scratch_;  // the fresh list handed out where none is kept
  double remainingWeight_ = 0.0;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeightDeductions, int, revision_, 0)
  Q_OBJECT_BINDABLE_PROPERTY(WeightDeductions, QString, currentText_, &WeightDeductions::currentTextChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeightDeductions, bool, hasDeductions_, &WeightDeductions::hasDeductionsChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeightDeductions, bool, isAvailable_, &WeightDeductions::isAvailableChanged)
};

}  // namespace vantora
