/*
 * Lists the saved printers as cards and opens the screens that change them. Those screens do not
 * report back to this controller, so every route goes through open(), which waits for the screen
 * to finish and then reads the stored list again. A card's position doubles as the record's
 * position in storage, so tools_ has to keep the stored order without gaps.
 */
#include "app/modules/printer_add/controllers/printer_add_controller.h"

#include "app/core/async.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/weighing_util.h"

#include <QVariantMap>
#include <nlohmann/json.hpp>

#include <exception>

namespace vantora {

namespace {

// A record's fields for the form's arguments, as the record writes them.
QVariantMap toVariantMap(const PrinterTool& tool) {
  QVariantMap map;
  const Json json = tool.toJson();
  for (auto it = json.begin(); it != json.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    // Texts and booleans carry over. Any other value, null included, becomes an invalid QVariant,
    // which the form reads as an empty text or as false.
    if (it->is_string()) map.insert(key, QString::fromStdString(it->get<std::string>()));
    else if (it->is_boolean()) map.insert(key, it->get<bool>());
    else map.insert(key, QVariant());
  }
  return map;
}

}  // namespace

PrinterAddController::PrinterAddController(KeyValueContainer& container, IShopSession& main, INavigator& navigator,
                                           QObject* parent)
    : Controller(parent), container_(container), main_(main), navigator_(navigator) {}

void PrinterAddController::onInit() { getData(); }

bool PrinterAddController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

void PrinterAddController::getData() {
  // Built aside and moved in at the end. A missing key, or a value that is not a list, gives an
  // empty list without a log entry.
  std::vector<PrinterTool> tools;
  try {
    const StoredJson stored = container_.read(QString::fromLatin1(PrinterToolsRepository::kPrinterTools));
    if (stored && stored->is_array())
      for (const Json& record : *stored) tools.push_back(PrinterTool::fromJson(record));
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("The saved printers could not be read: ") + QString::fromUtf8(e.what()));
    // One unreadable record empties the whole list: if the third of four throws, the two already
    // read go as well. Skipping just that one would shift the later cards, and an edit would then
    // point at the wrong stored record.
    tools.clear();
  }
  tools_ = std::move(tools);
  emit changed();
}

void PrinterAddController::reload() {
  // The read does not suspend, so the flag is true just while getData runs.
  if (assign(loading_, true)) emit changed();
  getData();
  if (assign(loading_, false)) emit changed();
}

QVariantList PrinterAddController::cards() const {
  QVariantList list;
  for (const PrinterTool& t : tools_) {
    // A missing name and an empty one both show as "-".
    const QString name = t.name.value_or(QString());
    list << QVariantMap{{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("-") : name},
                        {QStringLiteral("isDefault"), t.isDefault()},
                        {QStringLiteral("address"), t.address.value_or(QString())},
                        {QStringLiteral("paperSize"), t.paperSize.value_or(QString())},
                        {QStringLiteral("icon"),
                         WeighingUtil::getConnectionTypeIcon(t.connectionType.value_or(QString())).value_or(QString())}};
  }
  return list;
}

void PrinterAddController::addPrinter() {
  if (isClosed()) return;
  launch(open(routes::kPrinterAddItem, QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}}));
}

void PrinterAddController::editPrinter(int index) {
  // A card of a list that changed meanwhile opens nothing.
  if (isClosed() || index < 0 || index >= static_cast<int>(tools_.size())) return;
  // The form fills its fields from data and uses index to find the stored entry it overwrites or
  // erases.
  launch(open(routes::kPrinterAddItem, QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                                                    {QStringLiteral("data"), toVariantMap(tools_[index])},
                                                    {QStringLiteral("index"), index}}));
}

void PrinterAddController::openSettings() {
  if (isClosed()) return;
  launch(open(routes::kPrinterSetting, QVariant()));
}

// Route and arguments are taken by value, since the callers pass temporaries that are gone while
// this waits.
ControllerTask<> PrinterAddController::open(QString route, QVariant arguments) {
  auto opening = navigator_.toNamed(route, arguments);
  co_await opening;
  // Runs whether the screen saved something or was just left, as nothing here tells the two apart.
  reload();
}

void PrinterAddController::refresh() {
  if (isClosed()) return;
  launch(pullToRefresh());
}

ControllerTask<> PrinterAddController::pullToRefresh() {
  co_await sleepFor(kRefreshDelayMs);
  getData();
  // Comes after the changed signal of getData, so the new cards are in place when the view ends
  // its pull. A failed read gets here too, because getData catches it.
  emit refreshed();
}

}  // namespace vantora
