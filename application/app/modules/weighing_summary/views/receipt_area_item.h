#pragma once
// One print area of the summary's receipt form drawn in the preview: the same laid-out items that the
// printer receives, painted at the screen's scale (229 strip units across the item's width). The source is
// the summary controller, which hands out the areas by key.
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class WeighingSummaryController;

class ReceiptAreaItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("app/modules/weighing_summary/controllers/weighing_summary_controller.h")
  Q_PROPERTY(vantora::WeighingSummaryController* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString areaKey READ areaKey WRITE setAreaKey NOTIFY areaKeyChanged)
  // Bumped by the source whenever areas are laid out again.
  Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY revisionChanged)

 public:
  explicit ReceiptAreaItem(QQuickItem* parent = nullptr);

  WeighingSummaryController* source() const;
  void setSource(WeighingSummaryController* source);
  QString areaKey() const { return key_; }
  void setAreaKey(const QString& key);
  int revision() const { return revision_; }
  void setRevision(int revision);

  void paint(QPainter* painter) override;

 signals:
  void sourceChanged();
  void areaKeyChanged();
  void revisionChanged();

 private:
  QPointer<QObject> source_;  // the summary controller
  QString key_;
  int revision_ = 0;
};

}  // namespace vantora
