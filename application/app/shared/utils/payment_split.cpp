/*
 * Splits a bill among ticked payment methods in whole satang. ticked_ holds indices into offered_,
 * amounts_ and paid_ are keyed by method id, and fields_ holds the shown text by index. Ticking
 * shares the unpaid rest out evenly, stepping one amount rebalances the others through
 * calOtherAmount, and typing changes just the one entry. Submission is allowed once the ticked
 * amounts add up exactly to the payable total.
 */
#include "app/shared/utils/payment_split.h"

#include "app/core/money.h"
#include "app/core/number_format.h"

#include <algorithm>

namespace vantora {

// fields_ takes its size from offered_, so offered_ has to be declared before it in the class. A
// negative total counts as 0.
PaymentSplit::PaymentSplit(std::vector<PaymentSplitMethod> offered, Satang billTotal, bool roundedTotal)
    : offered_(std::move(offered)), billTotal_(std::max<Satang>(billTotal, 0)), roundedTotal_(roundedTotal),
      fields_(offered_.size()) {}

QString PaymentSplit::formatAmount(Satang amount) {
  return formatNumber(static_cast<double>(amount) / 100.0, NumberPattern::Grouped2);
}

// "1,250.50" reads as 125050 satang; empty or unreadable text counts as 0.
Satang PaymentSplit::parsePrice(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok ? roundScaled(value, 2) : 0;
}

// Integer division drops the odd satang: 12375 becomes 12300.
Satang PaymentSplit::payableTotal() const { return roundedTotal_ ? billTotal_ / 100 * 100 : billTotal_; }

QString PaymentSplit::confirmLabel(const QString& word, const QString& baht) const {
  return word + QLatin1Char(' ') + formatAmount(payableTotal()) + QLatin1Char(' ') + baht;
}

void PaymentSplit::setPaid(std::map<std::int64_t, Satang> paid) {
  paid_ = std::move(paid);
  // Only the amounts are set, not the field texts, which is why checkSubmitButton reads paid
  // methods from amounts_.
  for (const auto& [id, amount] : paid_) amounts_[id] = amount;
}

bool PaymentSplit::isPaid(int index) const { return paid_.count(offered_.at(at(index)).id) > 0; }

Satang PaymentSplit::paidTotal() const {
  Satang sum = 0;
  for (const auto& entry : paid_) sum += entry.second;
  return sum;
}

bool PaymentSplit::skipNeedsConfirmation() const { return !paid_.empty() && outstanding() >= 1; }

void PaymentSplit::skip() {
  std::erase_if(ticked_, [this](int i) { return !isPaid(i); });
  amounts_.clear();
  for (const auto& [id, amount] : paid_) amounts_[id] = amount;
}

bool PaymentSplit::isLocked(int index) const { return !offered_.at(at(index)).lockReason.isEmpty(); }

bool PaymentSplit::isTicked(int index) const {
  return std::find(ticked_.begin(), ticked_.end(), index) != ticked_.end();
}

bool PaymentSplit::setTicked(int index, bool ticked) {
  if (isLocked(index) || isPaid(index)) return false;
  if (ticked && !isTicked(index)) {
    ticked_.push_back(index);
    // This full total does not last: the method is now ticked and unpaid, so distributeEqually
    // below overwrites it with its share.
    write(index, billTotal_);
  } else if (!ticked && isTicked(index)) {
    std::erase(ticked_, index);
    amounts_.erase(offered_.at(at(index)).id);
    fields_.at(at(index)).clear();
  }
  // Runs even when the tick did not change, so a repeated call replaces typed amounts with even
  // shares.
  distributeEqually();
  return true;
}

void PaymentSplit::distributeEqually() {
  std::vector<int> unpaid;
  for (int i = 0; i < static_cast<int>(offered_.size()); ++i)
    if (isTicked(i) && !isPaid(i)) unpaid.push_back(i);
  if (unpaid.empty()) return;
  const Satang rest = std::max<Satang>(payableTotal() - paidTotal(), 0);
  // The last method takes the remainder, so the shares add up exactly: 10000 among three gives
  // 3333, 3333 and 3334.
  const Satang share = rest / static_cast<Satang>(unpaid.size());
  for (std::size_t k = 0; k < unpaid.size(); ++k)
    write(unpaid[k], k + 1 == unpaid.size() ? rest - share * static_cast<Satang>(unpaid.size() - 1) : share);
}

void PaymentSplit::typeAmount(int index, const QString& text) {
  fields_.at(at(index)) = text;
  Satang amount = std::max<Satang>(parsePrice(text), 0);
  // The typed text is rewritten only when it exceeds the bill; otherwise it stays as entered.
  if (amount > billTotal_) {
    amount = billTotal_;
    fields_.at(at(index)) = formatAmount(amount);
  }
  amounts_[offered_.at(at(index)).id] = amount;
}

void PaymentSplit::stepAmount(int index, bool plus) {
  // With no focused field, calOtherAmount may rewrite each of the other unpaid ticked methods.
  focused_.reset();
  const Satang old = parsePrice(fieldText(index));
  // One step is 10000 satang, or 100 baht.
  const Satang changed = plus ? old + 10000 : old - 10000;
  // Stepping down from 5000 gives −5000, shown as 0. With nothing ticked, calOtherAmount returns
  // at once and this text is what remains.
  fields_.at(at(index)) = formatAmount(plus || (old > 0 && changed >= 0) ? changed : 0);
  calOtherAmount(index, changed);
}

// Gives `index` its amount, limited to what is still unpaid, and spreads the rest over the other
// ticked, unpaid methods. With 30000 to pay, 10000 here and two others, each of those gets 10000.
void PaymentSplit::calOtherAmount(int index, Satang amount) {
  if (ticked_.empty()) return;
  const Satang rest = billTotal_ - paidTotal();
  const Satang mine = std::clamp<Satang>(amount, 0, std::max<Satang>(rest, 0));
  const Satang pool = std::clamp<Satang>(rest - mine, 0, std::max<Satang>(rest, 0));
  std::vector<int> others;
  for (int i = 0; i < static_cast<int>(offered_.size()); ++i)
    if (i != index && isTicked(i) && !isPaid(i)) others.push_back(i);
  write(index, mine);
  const Satang count = static_cast<Satang>(others.size());
  const Satang share = count ? pool / count : 0;
  for (std::size_t k = 0; k < others.size(); ++k) {
    // The focused method keeps its text and amount, so a field being edited is not overwritten.
    if (focused_ && *focused_ == others[k]) continue;
    write(others[k], k + 1 == others.size() ? pool - share * (count - 1) : share);
  }
}

Satang PaymentSplit::amount(int index) const {
  const auto found = amounts_.find(offered_.at(at(index)).id);
  return found == amounts_.end() ? 0 : found->second;
}

Satang PaymentSplit::selectedSum() const {
  Satang sum = 0;
  for (int i : ticked_) sum += amount(i);
  return sum;
}

bool PaymentSplit::checkSubmitButton() const {
  if (ticked_.empty()) return false;
  for (int i : ticked_) {
    // Unpaid methods are judged by the text on show, so a cleared field blocks submission.
    const Satang shown = isPaid(i) ? amount(i) : parsePrice(fieldText(i));
    if (shown <= 0) return false;
  }
  return selectedSum() == payableTotal();
}

std::map<QString, Satang> PaymentSplit::amountsByName() const {
  std::map<QString, Satang> byName;
  // Methods that share a name are added together under it.
  for (int i : ticked_) byName[offered_.at(at(i)).name] += amount(i);
  return byName;
}

// Sets the amount and its shown text together, so the two agree after each call.
void PaymentSplit::write(int index, Satang amount) {
  amounts_[offered_.at(at(index)).id] = amount;
  fields_.at(at(index)) = formatAmount(amount);
}

}  // namespace vantora
