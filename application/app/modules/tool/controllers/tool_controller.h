#pragma once
// The device tools menu ("/tool"): saved scales (behind a manager's PIN), printers and cameras. No tile is
// disabled, offline included; the PIN needs the server all the same.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/modules/store/controllers/store_controller.h"

#include <QtQml/qqmlregistration.h>

namespace vantora {

class ToolController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* menu READ menu CONSTANT)
  Q_PROPERTY(int columns READ columns CONSTANT)

 public:
  explicit ToolController(MenuScreenServices services, QObject* parent = nullptr);

  ValueListModelBase* menu() { return &menu_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menu_.values(); }
  int columns() const;
  // The grid's columns in a window of this width.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  bool isLandscapeImageEnabled() const;
  Q_INVOKABLE void openMenu(const QString& key);
  ControllerTask<> open(QString key);

 protected:
  void onInit() override;

 private:
  MenuScreenServices s_;
  ValueListModel<HomeMenuEntry> menu_;
  bool busy_ = false;
};

}  // namespace vantora
