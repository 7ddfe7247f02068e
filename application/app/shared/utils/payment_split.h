#pragma once
// The split of one bill over the payment methods a cashier ticks, in satang so that the amounts sent
// add up to the payable total. The weighing bill's and the merged bills' payment screens both use it.
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantora {

using Satang = std::int64_t;

struct PaymentSplitMethod {
  std::int64_t id = 0;
  QString name;        // keys the name-keyed hand-over
  QString lockReason;  // not empty: shown greyed and cannot be ticked
};

class PaymentSplit {
 public:
  PaymentSplit(std::vector<PaymentSplitMethod> offered, Satang billTotal, bool roundedTotal);

  // "1,234.50" style text of an amount, and the amount of a field text: "," stripped, not a number → 0,
  // rounded to the satang.
  static QString formatAmount(Satang amount);
  static Satang parsePrice(const QString& text);

  const std::vector<PaymentSplitMethod>& offered() const { return offered_; }
  Satang billTotal() const { return billTotal_; }
  // The bill total, cut to whole baht when the rounding setting is on.
  Satang payableTotal() const;
  // "<word> 1,000.00 <baht>": the confirm button over the payable total.
  QString confirmLabel(const QString& word, const QString& baht) const;

  // Methods paid earlier in this submission (id → amount); they stay ticked and cannot be changed.
  void setPaid(std::map<std::int64_t, Satang> paid);
  const std::map<std::int64_t, Satang>& paid() const { return paid_; }
  bool isPaid(int index) const;
  Satang paidTotal() const;
  Satang outstanding() const { return payableTotal() - paidTotal(); }
  // Skipping with a method paid and at least one satang left asks to leave the rest outstanding.
  bool skipNeedsConfirmation() const;
  // Keeps only the paid methods ticked, each with its paid amount.
  void skip();

  bool isLocked(int index) const;
  bool isTicked(int index) const;
  // False when the tick is refused (locked or paid); ticking or unticking spreads the rest equally.
  bool setTicked(int index, bool ticked);
  // Indexes of the ticked methods in the order they were ticked.
  const std::vector<int>& tickOrder() const { return ticked_; }

  // The unpaid ticked methods share the rest of the payable total in dialog order; shares are cut to the
  // satang and the last takes the remainder.
  void distributeEqually();
  // A typed field text: below 0 counts 0, above the bill total the field is rewritten with the total.
  void typeAmount(int index, const QString& text);
  // ±100 baht, offered only on bills of 100 baht or more.
  bool showsStepButtons() const { return billTotal_ >= 10000; }
  void stepAmount(int index, bool plus);
  // This method takes `amount` within the rest; the other unpaid ticked methods share what is left,
  // except the field with the focus, which keeps what is being typed.
  void calOtherAmount(int index, Satang amount);
  void setFocusedIndex(std::optional<int> index) { focused_ = index; }

  QString fieldText(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  Satang amount(int index) const;  // the stored amount of a ticked method (its paid amount when paid)
  Satang selectedSum() const;
  // At least one ticked, every ticked field above 0 and the amounts add up to the payable total.
  bool checkSubmitButton() const;

  // Amounts of the ticked methods by name, two methods of one name summed (the hand-over's shape).
  std::map<QString, Satang> amountsByName() const;

 private:
  std::size_t at(int index) const { return static_cast<std::size_t>(index); }
  void write(int index, Satang amount);

  std::vector<PaymentSplitMethod> offered_;
  Satang billTotal_ = 0;
  bool roundedTotal_ = false;
  std::map<std::int64_t, Satang> paid_;
  std::vector<int> ticked_;
  std::vector<QString> fields_;
  std::map<std::int64_t, Satang> amounts_;  // by method id
  std::optional<int> focused_;
};

}  // namespace vantora
