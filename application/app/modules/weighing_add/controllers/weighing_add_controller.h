#pragma once
// The saved-scales list ("/weighing-add"): the serial scales, the add cards and the Bluetooth scales, in
// stored order, each leading to the scale editor. The list is read at start, after every return from the
// editor and on every pull to refresh.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/weighing_add/models/weighing_tool_card.h"
#include "app/shared/models/weighing_tool.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace vantora {

class IWeighingToolsRepository;

class WeighingAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)
  // The pull-to-refresh indicator runs.
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
  // The compact landscape sizes of the home controller's setting.
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr qint64 kRefreshDelayMs = 1000;
  // Pushes a route and completes when it has left the stack.
  using Open = std::function<QCoro::Task<QVariant>(QString, QVariant)>;

  WeighingAddController(IWeighingToolsRepository& repository, Open open, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isRefreshing() const { return isRefreshing_; }
  bool landscapeLayout() const;
  ValueListModelBase* cards() { return &cards_; }
  const std::vector<WeighingToolCard>& cardValues() const { return cards_.values(); }
  // The saved scales that could be read, with their positions in the stored list.
  const std::vector<std::pair<int, WeighingTool>>& weighingTools() const { return tools_; }

  // Opens the editor for the card of this row; the list reloads when the editor has left.
  Q_INVOKABLE void openCard(int row);
  // Pull to refresh: waits a second, reloads, then ends the indicator.
  Q_INVOKABLE void refresh();

  ControllerTask<> initializeWeighingTools();
  ControllerTask<> manageData();
  // The arguments of the editor for a card.
  QVariantMap editorArguments(const WeighingToolCard& card) const;

 signals:
  void isLoadingChanged();
  void isRefreshingChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> openEditor(QVariantMap arguments);
  ControllerTask<> refreshNow();
  void setLoading(bool loading);
  void setTools(std::vector<std::pair<int, WeighingTool>> tools);

  IWeighingToolsRepository& repository_;
  Open open_;
  bool isLoading_ = false;
  bool isRefreshing_ = false;
  std::vector<std::pair<int, WeighingTool>> tools_;
  ValueListModel<WeighingToolCard> cards_;
};

// The list's rows for the saved scales: serial ones, the add-serial card only without one, "or", the
// add-Bluetooth card, then the Bluetooth ones. Entries of another kind are not listed.
std::vector<WeighingToolCard> weighingToolCards(const std::vector<std::pair<int, WeighingTool>>& tools);
// The second line of a saved scale: the BLE device id, or the serial line settings.
QString weighingToolDeviceLine(const WeighingTool& tool);

}  // namespace vantora
