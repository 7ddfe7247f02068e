/*
 * Serves the two tile menus of the member system and holds the state that deposit actions share:
 * the busy flag, the passcode flag and the chosen printer. The view gets tiles as plain names and
 * images and sends back an index, which press() turns into a navigation. Setters signal only on a
 * change, so other controllers can follow the flags. The three writes go straight to the deposit
 * service.
 */
#include "app/modules/deposit/controllers/deposit_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/deposit/models/deposit_images.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/shared/models/home_menu_entry.h"

namespace vantora {

DepositController::DepositController(DepositControllerServices services, QObject* parent)
    : Controller(parent), s_(services) {
  // The order here is the contract with the view: the position in the list is the index a tap
  // sends back.
  memberSystemTiles_ = {
      {QStringLiteral("สมาชิก"), depositImage("wastebank_member"), [this] { s_.navigator.push(routes::kDepositMemberList); }},
      {QStringLiteral("เงินฝาก"), depositImage("deposit_pig"), [this] { s_.navigator.push(routes::kDeposit); }},
      {QStringLiteral("สถิติ"), depositImage("stat"), [this] { s_.navigator.push(routes::kDepositStats); }},
  };
  depositTiles_ = {
      {QStringLiteral("รออนุมัติ"), depositImage("approve"), [this] { s_.navigator.push(routes::kDepositApproval); }},
      {QStringLiteral("ถอนเงิน"), depositImage("deposit_pig"), [this] { s_.navigator.push(routes::kDepositWithdrawList); }},
  };
}

void DepositController::onInit() { initSelectPrinterTool(); }

void DepositController::setIsBusy(bool value) {
  if (assign(isBusy_, value)) emit isBusyChanged();
}

void DepositController::setIsAskingPasscode(bool value) {
  if (assign(isAskingPasscode_, value)) emit isAskingPasscodeChanged();
}

// The action is left out, as the view cannot call it; it stays behind the index.
QVariantList DepositController::entries(const std::vector<Tile>& tiles) {
  QVariantList list;
  for (const Tile& t : tiles) list.push_back(QVariantMap{{QStringLiteral("name"), t.name}, {QStringLiteral("image"), t.image}});
  return list;
}

QVariantList DepositController::memberSystemMenu() const { return entries(memberSystemTiles_); }
QVariantList DepositController::depositMenu() const { return entries(depositTiles_); }

// Both menus keep three columns in every layout.
int DepositController::columnsFor(qreal windowWidth) const { return tileGridColumns(s_.landscape, 3, 3, windowWidth); }

void DepositController::press(const std::vector<Tile>& tiles, int index) {
  // The index comes from the view, so one outside the list is ignored: with two tiles only 0 and 1
  // pass.
  if (index < 0 || index >= static_cast<int>(tiles.size())) return;
  // A copy, so the action stays alive while it runs even if the list were to change.
  const auto open = tiles[static_cast<std::size_t>(index)].open;
  open();
}

void DepositController::openMemberSystemTile(int index) { press(memberSystemTiles_, index); }
void DepositController::openDepositTile(int index) { press(depositTiles_, index); }

void DepositController::setSelectPrinterTool(const PrinterTool& tool) {
  if (assign(selectPrinterTool_, tool)) emit printerToolsChanged();
}

// Hands back the service's own task without awaiting it; the busy flag is left to the caller, here
// and in the two writes below.
QCoro::Task<Result<DepositTransaction>> DepositController::approve(qint64 transactionId, QString passcode) {
  return s_.deposits.approve(transactionId, std::move(passcode));
}

QCoro::Task<Result<Done>> DepositController::reject(qint64 transactionId, std::optional<QString> note) {
  return s_.deposits.reject(transactionId, std::move(note));
}

QCoro::Task<Result<DepositTransaction>> DepositController::staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                                        std::optional<QString> note, QString idempotencyKey) {
  return s_.deposits.staffWithdraw(customerId, amount, std::move(staffSignature), std::move(note), std::move(idempotencyKey));
}

// An empty message gives the title alone, with no trailing line break.
void DepositController::showSnack(const QString& title, const QString& message) {
  s_.dialogs.snack(message.isEmpty() ? title : title + QLatin1Char('\n') + message);
}

}  // namespace vantora
