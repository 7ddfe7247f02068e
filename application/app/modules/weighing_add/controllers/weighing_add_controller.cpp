/*
 * Turns the stored scales into a list of cards and opens the editor for the card that is tapped.
 * Stored entries are read into tools_ together with their stored positions, and the cards are
 * derived from them in setTools, so both change together. A tap goes from openCard through
 * editorArguments to openEditor, which reads the list again once the editor closes. The first
 * load, the return from the editor and a refresh share initializeWeighingTools.
 */
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"

#include "app/core/async.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/weighing_add_item/models/weighing_tool_argument.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/weighing_util.h"
#include "app/widget/message_util.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// These texts are matched against a tool's stored connectionType and also sent to the editor, so
// changing one would hide the tools stored under it.
const QString kListSerial = QStringLiteral("Serial");
const QString kListBluetooth = QStringLiteral("Bluetooth");

WeighingToolCard toolCard(int index, const WeighingTool& tool) {
  WeighingToolCard card;
  card.kind = QString::fromLatin1(WeighingToolCard::kTool);
  card.storedIndex = index;
  card.name = tool.name.value_or(QStringLiteral("-"));
  card.deviceName = weighingToolDeviceLine(tool);
  card.icon = WeighingUtil::getConnectionTypeIcon(tool.connectionType.value_or(QString())).value_or(QString());
  card.setDefault = tool.setDefault.value_or(false);
  return card;
}

WeighingToolCard plainCard(const char* kind) {
  WeighingToolCard card;
  card.kind = QString::fromLatin1(kind);
  return card;
}

}  // namespace

// A Bluetooth tool shows its device id; all others, also those without a type, show their serial
// settings. With only baud rate 9600, data bits 8 and parity "None" set, the line reads "9600 8
// None".
QString weighingToolDeviceLine(const WeighingTool& tool) {
  if (tool.connectionType == kListBluetooth) return tool.bluetoothDeviceId.value_or(QString());
  // Each setting as text, joined by single spaces; an unset one is left out.
  QStringList parts;
  if (tool.baudRate) parts << QString::number(*tool.baudRate);
  if (tool.dataBits) parts << QString::number(*tool.dataBits);
  if (tool.stopBits) parts << DigitalWeightScaleUtils::doubleText(*tool.stopBits);
  if (tool.parityBits) parts << *tool.parityBits;
  if (tool.newLine) parts << *tool.newLine;
  return parts.join(u' ');
}

// Serial tools come first, then the "or" card, the add-Bluetooth card and the Bluetooth tools. The
// add-serial card appears only while there is no serial tool, whereas add-Bluetooth always does.
// No tools give three cards: add serial, or, add Bluetooth. A tool of another type gets no card.
std::vector<WeighingToolCard> weighingToolCards(const std::vector<std::pair<int, WeighingTool>>& tools) {
  std::vector<WeighingToolCard> cards;
  bool anySerial = false;
  for (const auto& [index, tool] : tools) {
    if (tool.connectionType != kListSerial) continue;
    anySerial = true;
    cards.push_back(toolCard(index, tool));
  }
  if (!anySerial) cards.push_back(plainCard(WeighingToolCard::kAddSerial));
  cards.push_back(plainCard(WeighingToolCard::kOr));
  cards.push_back(plainCard(WeighingToolCard::kAddBluetooth));
  for (const auto& [index, tool] : tools)
    if (tool.connectionType == kListBluetooth) cards.push_back(toolCard(index, tool));
  return cards;
}

WeighingAddController::WeighingAddController(IWeighingToolsRepository& repository, Open open, QObject* parent)
    : Controller(parent), repository_(repository), open_(std::move(open)) {
  // Shows the three cards of an empty list until the first read is done.
  cards_.setValues(weighingToolCards({}));
}

bool WeighingAddController::landscapeLayout() const { return MessageUtil::isLandscapeImageEnabled(); }

void WeighingAddController::onInit() { launch(initializeWeighingTools()); }

ControllerTask<> WeighingAddController::initializeWeighingTools() {
  auto reading = repository_.getWeighingTools();
  const std::vector<Json> stored = co_await reading;
  // Positions stay those of the stored list, so that an entry that cannot be read does not shift the
  // index the editor edits or deletes.
  std::vector<std::pair<int, WeighingTool>> tools;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // If the first of two entries cannot be read, the second is still kept as index 1.
    if (auto tool = WeighingTool::fromJson(stored[i])) tools.emplace_back(static_cast<int>(i), std::move(*tool));
  }
  setTools(std::move(tools));
}

ControllerTask<> WeighingAddController::manageData() {
  auto loading = initializeWeighingTools();
  co_await loading;
}

void WeighingAddController::setTools(std::vector<std::pair<int, WeighingTool>> tools) {
  tools_ = std::move(tools);
  // Observers hear of every reload, also of one with the same content.
  cards_.setValues(weighingToolCards(tools_));
}

void WeighingAddController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

// An empty map means there is nothing to open: the "or" card, or a tool whose index is no longer
// in tools_. openCard relies on this.
QVariantMap WeighingAddController::editorArguments(const WeighingToolCard& card) const {
  if (card.kind == QLatin1String(WeighingToolCard::kAddSerial))
    return {{QStringLiteral("mode"), QStringLiteral("add")}, {QStringLiteral("ConnectionType"), kListSerial}};
  if (card.kind == QLatin1String(WeighingToolCard::kAddBluetooth))
    return {{QStringLiteral("mode"), QStringLiteral("add")}, {QStringLiteral("ConnectionType"), kListBluetooth}};
  if (card.kind != QLatin1String(WeighingToolCard::kTool)) return {};
  for (const auto& [index, tool] : tools_) {
    if (index != card.storedIndex) continue;
    return {{QStringLiteral("mode"), QStringLiteral("edit")},
            {QStringLiteral("data"), QVariant::fromValue(tool)},
            {QStringLiteral("index"), index}};
  }
  return {};
}

void WeighingAddController::openCard(int row) {
  // The row comes from the view and may be outdated after a reload, so it is checked before
  // cards_.at().
  if (isClosed() || row < 0 || row >= static_cast<int>(cards_.values().size())) return;
  QVariantMap arguments = editorArguments(cards_.at(row));
  if (arguments.isEmpty()) return;
  launch(openEditor(std::move(arguments)));
}

ControllerTask<> WeighingAddController::openEditor(QVariantMap arguments) {
  auto opening = open_(routes::kWeighingAddItem, QVariant(arguments));
  co_await opening;
  // However the editor was left (saved, deleted, backed out), the list is read again.
  setLoading(true);
  // The loading flag is cleared before the exception goes on, so a failed read does not leave the
  // screen loading.
  try {
    auto reload = manageData();
    co_await reload;
  } catch (...) {
    setLoading(false);
    throw;
  }
  setLoading(false);
}

void WeighingAddController::refresh() {
  // The flag is set before the launch, so a second refresh during the delay or the read is
  // ignored. It is separate from isLoading_, which only openEditor sets.
  if (isClosed() || isRefreshing_) return;
  isRefreshing_ = true;
  emit isRefreshingChanged();
  launch(refreshNow());
}

ControllerTask<> WeighingAddController::refreshNow() {
  co_await sleepFor(kRefreshDelayMs);
  auto reload = manageData();
  co_await reload;
  isRefreshing_ = false;
  emit isRefreshingChanged();
}

}  // namespace vantora
