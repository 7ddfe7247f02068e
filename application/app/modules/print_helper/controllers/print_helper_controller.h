#pragma once
// "/print-helper": the three preset lists (deductions, bill remarks, QC remarks). Every add and remove
// writes the whole list at once; there is no separate save.
#include "app/core/controller.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vantora {

class PrintHelperService;

class PrintHelperController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QStringList deductWeights READ deductWeights NOTIFY listsChanged)
  Q_PROPERTY(QStringList billRemarks READ billRemarks NOTIFY listsChanged)
  Q_PROPERTY(QStringList qcRemarks READ qcRemarks NOTIFY listsChanged)
  // Per section, in screen order: whether its plus shows, and its count text.
  Q_PROPERTY(QVariantList addable READ addable NOTIFY listsChanged)
  Q_PROPERTY(QStringList counts READ counts NOTIFY listsChanged)
  Q_PROPERTY(int maxEntries READ maxEntries CONSTANT)
  Q_PROPERTY(int maxEntryLength READ maxEntryLength CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  // The sections in the order the screen shows them.
  enum Section { DeductWeight = 0, BillRemark = 1, QcRemark = 2 };
  Q_ENUM(Section)
  static constexpr int kMaxEntryLength = 30;

  PrintHelperController(std::unique_ptr<PrintHelperService> service, bool landscapeLayout, QObject* parent = nullptr);
  ~PrintHelperController() override;

  QStringList deductWeights() const { return lists_[DeductWeight]; }
  QStringList billRemarks() const { return lists_[BillRemark]; }
  QStringList qcRemarks() const { return lists_[QcRemark]; }
  int maxEntries() const;
  int maxEntryLength() const { return kMaxEntryLength; }
  bool landscapeLayout() const { return landscape_; }

  // Trimmed, non-empty, and only while the list holds fewer than the maximum: true when stored.
  Q_INVOKABLE bool addDeductWeight(const QString& text) { return add(DeductWeight, text); }
  Q_INVOKABLE bool addBillRemark(const QString& text) { return add(BillRemark, text); }
  Q_INVOKABLE bool addQcRemark(const QString& text) { return add(QcRemark, text); }
  Q_INVOKABLE bool add(int section, const QString& text);
  // An index outside the list is ignored.
  Q_INVOKABLE void removeDeductWeight(int index) { remove(DeductWeight, index); }
  Q_INVOKABLE void removeBillRemark(int index) { remove(BillRemark, index); }
  Q_INVOKABLE void removeQcRemark(int index) { remove(QcRemark, index); }
  Q_INVOKABLE void remove(int section, int index);

  Q_INVOKABLE QStringList entries(int section) const;
  // The plus of a section's header shows while another entry fits.
  Q_INVOKABLE bool canAdd(int section) const;
  // "4/15".
  Q_INVOKABLE QString countText(int section) const;
  QVariantList addable() const;
  QStringList counts() const;

 signals:
  void listsChanged();

 protected:
  void onInit() override;

 private:
  static bool valid(int section) { return section >= DeductWeight && section <= QcRemark; }
  void store(int section);

  std::unique_ptr<PrintHelperService> service_;
  bool landscape_;
  QStringList lists_[3];
};

}  // namespace vantora
