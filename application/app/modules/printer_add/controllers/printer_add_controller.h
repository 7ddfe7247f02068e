#pragma once
// "/printer-add": the printers saved on this computer, the entry to the printer form and the print
// settings. It reads "printerTools" straight from the container, at start and after every return.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/shared/models/printer_tool.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vantora {

class INavigator;
class IShopSession;
class KeyValueContainer;

class PrinterAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  // One map per card: name ("-" without one), isDefault, address, paperSize, icon (empty: none).
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr qint64 kRefreshDelayMs = 1000;

  PrinterAddController(KeyValueContainer& container, IShopSession& main, INavigator& navigator,
                       QObject* parent = nullptr);

  bool isLoading() const { return loading_; }
  const std::vector<PrinterTool>& printerTools() const { return tools_; }
  QVariantList cards() const;
  bool isEmpty() const { return tools_.empty(); }
  bool landscapeLayout() const;

  // Reads the saved list at once; a list that cannot be read shows empty.
  void getData();
  // The form in add mode, in edit mode for the card at `index`, the print settings: each reloads on return.
  Q_INVOKABLE void addPrinter();
  Q_INVOKABLE void editPrinter(int index);
  Q_INVOKABLE void openSettings();
  // Pull to refresh: a second on the clock, then a read.
  Q_INVOKABLE void refresh();
  ControllerTask<> open(QString route, QVariant arguments);
  ControllerTask<> pullToRefresh();

 signals:
  void changed();
  void refreshed();

 protected:
  void onInit() override;

 private:
  void reload();

  KeyValueContainer& container_;
  IShopSession& main_;
  INavigator& navigator_;
  bool loading_ = false;
  std::vector<PrinterTool> tools_;
};

}  // namespace vantora
