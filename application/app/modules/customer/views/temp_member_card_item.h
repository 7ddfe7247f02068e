#pragma once
// The temporary member card on screen: the laid-out items the PNG and the printer get, painted across the
// item's width.
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class TempMemberCardController;

class TempMemberCardItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("app/modules/customer/controllers/temp_member_card_controller.h")
  Q_PROPERTY(vantora::TempMemberCardController* controller READ controller WRITE setController NOTIFY changed)
  Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY changed)

 public:
  explicit TempMemberCardItem(QQuickItem* parent = nullptr);
  TempMemberCardController* controller() const;
  void setController(TempMemberCardController* controller);
  int revision() const { return revision_; }
  void setRevision(int revision);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QPointer<QObject> controller_;
  int revision_ = 0;
};

}  // namespace vantora
