/*
 * Keeps three text lists in memory, one per section, and mirrors them to the preset service.
 * Start-up fills them from the service; an add or remove changes the list in memory, announces it,
 * and then writes that whole list back. The section number is both the index into lists_ and the
 * choice of reader and writer, so the three must stay in the same order.
 */
#include "app/modules/print_helper/controllers/print_helper_controller.h"

#include "app/modules/print_helper/services/print_helper_service.h"

#include <QDebug>

#include <exception>

namespace vantora {

PrintHelperController::PrintHelperController(std::unique_ptr<PrintHelperService> service, bool landscapeLayout,
                                             QObject* parent)
    : Controller(parent), service_(std::move(service)), landscape_(landscapeLayout) {}

PrintHelperController::~PrintHelperController() = default;

int PrintHelperController::maxEntries() const { return PrintHelperService::kMaxEntries; }

void PrintHelperController::onInit() {
  using Read = QStringList (PrintHelperService::*)();
  // Indexed by Section: a swapped entry would load one list under another's section, and the next
  // change there would store it under the wrong key.
  const Read reads[3] = {&PrintHelperService::getDeductWeight, &PrintHelperService::getBillRemark,
                         &PrintHelperService::getQcRemark};
  for (int section = DeductWeight; section <= QcRemark; ++section) {
    try {
      // A throwing read skips the assignment, so this section keeps the empty list it started
      // with.
      lists_[section] = ((*service_).*reads[section])();
    } catch (const std::exception& e) {
      // A list stored in another form shows empty; the others still load.
      qWarning().noquote() << "A preset list could not be read:" << e.what();
    }
  }
  emit listsChanged();
}

bool PrintHelperController::add(int section, const QString& text) {
  if (!valid(section) || isClosed()) return false;
  const QString trimmed = text.trimmed();
  // At 14 entries an add passes and makes 15; at 15 it returns false. A text already in the list
  // is accepted again.
  if (trimmed.isEmpty() || lists_[section].size() >= maxEntries()) return false;
  lists_[section].append(trimmed);
  store(section);
  return true;
}

void PrintHelperController::remove(int section, int index) {
  if (!valid(section) || isClosed()) return;
  if (index < 0 || index >= lists_[section].size()) return;
  lists_[section].removeAt(index);
  store(section);
}

void PrintHelperController::store(int section) {
  // Announced before the write is launched, so the view follows the list in memory and does not
  // wait for storage.
  emit listsChanged();
  const QStringList list = lists_[section];
  switch (section) {
    case DeductWeight: launch(service_->setDeductWeight(list)); break;
    case BillRemark: launch(service_->setBillRemark(list)); break;
    default: launch(service_->setQcRemark(list)); break;
  }
}

QStringList PrintHelperController::entries(int section) const { return valid(section) ? lists_[section] : QStringList{}; }

bool PrintHelperController::canAdd(int section) const { return valid(section) && lists_[section].size() < maxEntries(); }

QString PrintHelperController::countText(int section) const {
  // An unknown section counts as an empty list and gives "0/15".
  return QStringLiteral("%1/%2").arg(entries(section).size()).arg(maxEntries());
}

QVariantList PrintHelperController::addable() const {
  QVariantList shown;
  for (int section = DeductWeight; section <= QcRemark; ++section) shown << canAdd(section);
  return shown;
}

QStringList PrintHelperController::counts() const {
  QStringList texts;
  for (int section = DeductWeight; section <= QcRemark; ++section) texts << countText(section);
  return texts;
}

}  // namespace vantora
