#pragma once
// One card of the stock card's preview: the laid-out items the printer receives, painted across the
// item's width. The controller hands out the cards by index and bumps its revision when it lays them out.
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class InventoryController;

class InventoryCardItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("app/modules/inventory/controllers/inventory_controller.h")
  Q_PROPERTY(vantora::InventoryController* controller READ controller WRITE setController NOTIFY changed)
  Q_PROPERTY(int cardIndex READ cardIndex WRITE setCardIndex NOTIFY changed)
  Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY changed)

 public:
  explicit InventoryCardItem(QQuickItem* parent = nullptr);

  InventoryController* controller() const;
  void setController(InventoryController* controller);
  int cardIndex() const { return index_; }
  void setCardIndex(int index);
  int revision() const { return revision_; }
  void setRevision(int revision);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QPointer<QObject> controller_;
  int index_ = 0;
  int revision_ = 0;
};

}  // namespace vantora
