// The typed weight of counted materials: the field with its focus rules, the stepper, and the number pad
// whose terms ("12 + 8 + 5") are added up.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"

#include "app/core/i_dialogs.h"
#include "app/core/number_format.h"

namespace vantora {

namespace {

// Tolerant reading: the value, or 0 for text that is no decimal number.
double typedNumberOf(const QString& text, bool* isNumber = nullptr) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (isNumber) *isNumber = ok;
  return ok ? value : 0.0;
}

// The term still being typed: "12 + 8" gives "8", while "12 + " gives an empty text, which the
// number pad takes as the start of a new term.
QString lastTypedTermOf(const QString& expression) {
  const qsizetype plus = expression.lastIndexOf(QLatin1Char('+'));
  return (plus < 0 ? expression : expression.mid(plus + 1)).trimmed();
}

bool isZeroTypedTerm(const QString& term) {
  // "0" counts as a zero term, "0." and "0.0" do not. After a point the next digit has to follow
  // the zeros instead of replacing them.
  if (term.isEmpty() || term.contains(QLatin1Char('.'))) return false;
  bool ok = false;
  const double value = term.toDouble(&ok);
  return ok && value == 0.0;
}

QString typedTrimmedRight(const QString& text) {
  // Leading spaces stay. Cutting the right side lets callers find a closing plus although the
  // stored separator is " + " with a space after it.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

QString typedFormattedTerm(const QString& term) {
  bool ok = false;
  const double value = term.toDouble(&ok);
  return ok ? formatNumber(value, NumberPattern::Grouped2) : term;
}

}  // namespace

void WeighingController::_prepareInputWeightFeatureResources() {
  weighingTextController_ = new TextFieldModel(QStringLiteral("0.0"), this);
  connect(weighingTextController_, &TextFieldModel::textChanged, this, [this](const QString& text) { _updateInputWeight(text); });
}

// A typed weight applies to a line whose unit is set and is not KG, and it is ruled out for the
// five weighing types listed below. A missing line or unit answers false, so the scale is used.
bool WeighingController::useInputWeightInstead() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->unit || *item->unit == QLatin1String("KG")) return false;
  switch (weighingType()) {
    case ReportWeighType::IN:
    case ReportWeighType::OUT:
    case ReportWeighType::IN_OUT_ONLY:
    case ReportWeighType::IN_OUT:
    case ReportWeighType::CONTINUOUS:
      return false;
    default:
      // A weighing type added to the enum later lands here and accepts typed weights until it is
      // listed above.
      return true;
  }
}

bool WeighingController::isInputWeightValid() const { return useInputWeightInstead() && userInputWeight_ > 0; }

bool WeighingController::isInputWeightAvailable() const { return currentWeighingItemIndex_ == weighingItemCount(); }

double WeighingController::newItemWeight() const {
  // MANUAL takes a typed weight even for KG, where isInputWeightValid is false. A typed zero falls
  // through to the scale reading in both cases.
  if (isInputWeightValid() || (weighingType() == ReportWeighType::MANUAL && userInputWeight_ > 0)) return userInputWeight_;
  return weightScaleValue_;
}

// A sum is shown term by term, a single term by itself, and without an expression the field's own
// text is shown, so the stepper's value appears here too.
QString WeighingController::inputWeightDisplayText() const {
  const QString expression = inputWeightExpression_.value().trimmed();
  if (!expression.isEmpty() && expression.contains(QLatin1Char('+'))) {
    QStringList terms;
    for (const QString& part : inputWeightExpression_.value().split(QLatin1Char('+'))) {
      const QString term = part.trimmed();
      if (!term.isEmpty()) terms << typedFormattedTerm(term);
    }
    QString text = terms.join(QStringLiteral(" + "));
    // The loop dropped the empty term after a closing plus. It is put back here so that the user
    // sees the "+" just pressed.
    if (typedTrimmedRight(inputWeightExpression_).endsWith(QLatin1Char('+'))) text += QStringLiteral(" + ");
    return text;
  }
  if (!expression.isEmpty()) return typedFormattedTerm(expression);
  QString field = weighingTextController_ ? weighingTextController_->text().trimmed() : QString();
  if (field.isEmpty()) return QStringLiteral("0.00");
  field.remove(QLatin1Char(','));
  return typedFormattedTerm(field);
}

void WeighingController::_updateInputWeight(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  const double value = typedNumberOf(plain);
  setUserInputWeight(value);
  // The field seeds the expression only while that is empty, so number pad digits continue from a
  // typed value. With an expression present, the total that the pad writes into the field must not
  // replace its terms.
  if (inputWeightExpression_.value().trimmed().isEmpty() && value != 0.0) setInputWeightExpression(plain);
  unitPrices_->refreshCurrentPricePerUnit();
}

void WeighingController::onUserInputWeightFocusChanged(bool focused) {
  weighingFocused_ = focused;
  if (!weighingTextController_) return;
  if (focused) {
    // A zero is cleared on focus so that typing starts in an empty field. Leaving the field with
    // no readable number puts "0.0" back.
    if (userInputWeight_ == 0.0) weighingTextController_->clear();
    return;
  }
  QString plain = weighingTextController_->text();
  plain.remove(QLatin1Char(','));
  bool isNumber = false;
  typedNumberOf(plain, &isNumber);
  if (plain.trimmed().isEmpty() || !isNumber) weighingTextController_->setText(QStringLiteral("0.0"));
}

void WeighingController::_resetInputWeight() {
  setInputWeightExpression(QString());
  if (weighingTextController_) weighingTextController_->setText(QStringLiteral("0.0"));
  // The value is set last, so it ends at zero whatever the text change before it led to.
  setUserInputWeight(0.0);
}

void WeighingController::increaseInputWeight() {
  // Stepping drops the terms and goes on from their sum: "12 + 8" stands at 20 and becomes 21.
  setInputWeightExpression(QString());
  const double value = userInputWeight_ + 1;
  setUserInputWeight(value);
  weighingTextController_->setText(formatNumber(value, NumberPattern::GroupedUpTo2));
}

void WeighingController::decreaseInputWeight() {
  setInputWeightExpression(QString());
  // The value stops at zero: 0.4 steps down to 0, not to -0.6.
  const double value = std::max(userInputWeight_ - 1, 0.0);
  setUserInputWeight(value);
  weighingTextController_->setText(formatNumber(value, NumberPattern::GroupedUpTo2));
}

void WeighingController::appendInputWeightNumpadToken(const QString& token) {
  const QString last = lastTypedTermOf(inputWeightExpression_);
  if (token == QLatin1String("+")) {
    const QString trimmed = typedTrimmedRight(inputWeightExpression_);
    // A plus needs a term before it, so it is ignored on an empty expression and directly after
    // another plus.
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('+'))) return;
    setInputWeightExpression(trimmed + QStringLiteral(" + "));
    _applyInputWeightExpression();
    return;
  }
  if (token == QLatin1String(".")) {
    if (last.contains(QLatin1Char('.'))) return;
    // A point that opens a term gets its own zero: "12 + " becomes "12 + 0.".
    setInputWeightExpression(inputWeightExpression_ + (last.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".")));
    _applyInputWeightExpression();
    return;
  }
  if (token.size() != 1 || !token.at(0).isDigit()) return;
  const qsizetype point = last.indexOf(QLatin1Char('.'));
  // At most two decimals: "1.2" has one and takes another digit, "1.25" refuses it. Without a
  // point the limit is six digits. A zero term passes at any length because it is replaced, not
  // extended.
  const bool allowed = point >= 0 ? last.size() - point - 1 < 2 : (isZeroTypedTerm(last) || last.size() < 6);
  if (!allowed) {
    // Only too many whole digits bring the message; a third decimal is dropped silently.
    if (point < 0 && !isZeroTypedTerm(last)) _showInputWeightTooLargeMessage();
    return;
  }
  if (isZeroTypedTerm(last)) {
    // No leading zeros: the digit takes the zero term's place.
    QString expression = typedTrimmedRight(inputWeightExpression_);
    // The spaces were cut first so that the chop removes exactly the term: "12 + 0" followed by 5
    // gives "12 + 5".
    expression.chop(last.size());
    setInputWeightExpression(expression + token);
  } else {
    setInputWeightExpression(inputWeightExpression_ + token);
  }
  _applyInputWeightExpression();
}

void WeighingController::deleteInputWeightNumpadToken() {
  if (inputWeightExpression_.value().isEmpty()) return;
  QString expression = inputWeightExpression_;
  if (expression.endsWith(QStringLiteral(" + "))) {
    // The separator goes in one piece, so one press turns "12 + " into "12".
    expression.chop(3);
  } else {
    expression.chop(1);
  }
  setInputWeightExpression(expression);
  _applyInputWeightExpression();
}

// The sum is computed anew from the whole expression after each accepted token, so deleting needs
// no subtraction. Empty terms are skipped: "12 + 8 + " gives 20.
void WeighingController::_applyInputWeightExpression() {
  double sum = 0.0;
  for (const QString& part : inputWeightExpression_.value().split(QLatin1Char('+'))) {
    const QString term = part.trimmed();
    if (!term.isEmpty()) sum += typedNumberOf(term);
  }
  setUserInputWeight(sum);
  const bool emptied = inputWeightExpression_.value().trimmed().isEmpty();
  weighingTextController_->setText(emptied ? QStringLiteral("0.00") : formatNumber(sum, NumberPattern::Grouped2));
  // An emptied expression shows the field's text, which it only holds now: the display is told again, or
  // it keeps the last digit deleted.
  if (emptied) emit inputWeightExpressionChanged();
}

void WeighingController::_showInputWeightTooLargeMessage() {
  if (dialogs()) dialogs()->snack(QStringLiteral("ปริมาณที่ระบุมากเกินไป\nกรุณาตรวจสอบปริมาณสินค้าที่รับเข้า"));
}

}  // namespace vantora
