/*
 * Turns key presses into a running weight. A digit, a point or a deletion changes the term or
 * reopens a committed one, then the sum is worked out again from the text, so the weight follows
 * what is displayed. readTypedNumber parses one term and sumStringEquation adds them up. The pad
 * is passed by value, so a refused key gives it back unchanged.
 */
#include "app/modules/weighing_manual/controllers/manual_keypad.h"

#include "app/core/number_format.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace vantora {

std::optional<double> readTypedNumber(const QString& text) {
  QString cleaned = text.trimmed();
  cleaned.remove(QLatin1Char(','));
  static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(cleaned).hasMatch()) return std::nullopt;
  if (cleaned.endsWith(QLatin1Char('.'))) cleaned.append(QLatin1Char('0'));
  if (cleaned.startsWith(QLatin1Char('.'))) cleaned.prepend(QLatin1Char('0'));
  bool ok = false;
  const double value = cleaned.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

double sumStringEquation(const QString& text) {
  if (text.isEmpty()) return 0.0;
  QString body = text;
  // The split would otherwise end in an empty term, which raises. "1.50+20.00+" adds up to 21.5.
  if (body.endsWith(QLatin1Char('+'))) body.chop(1);
  double sum = 0.0;
  for (const QString& term : body.split(QLatin1Char('+'))) {
    const auto value = readTypedNumber(term);
    if (!value) throw std::invalid_argument("not a number: " + term.toStdString());
    sum += *value;
  }
  return sum;
}

ManualKeypad appendNumber(ManualKeypad pad, const QString& key) {
  if (pad.editMode) return pad;
  if (key == QLatin1String("+")) {
    // A second "+" in a row finds the term empty and changes nothing.
    if (pad.term.isEmpty() || pad.term.endsWith(QLatin1Char('+'))) return pad;
    const auto value = readTypedNumber(pad.term);
    if (!value) return pad;
    // "5" is committed as "5.00+". The weight is not summed again, because moving the term leaves
    // the total as it was.
    pad.equation += formatNumber(*value, NumberPattern::Grouped2) + QLatin1Char('+');
    pad.term.clear();
    return pad;
  }
  if (key == QLatin1String(".")) {
    if (pad.term.isEmpty()) {
      pad.term = QStringLiteral("0.");
    } else if (pad.term.contains(QLatin1Char('.'))) {
      return pad;
    } else {
      pad.term += QLatin1Char('.');
    }
  } else {
    if (key.size() != 1 || !key.front().isDigit()) return pad;
    // The placeholder, or a committed-looking term such as 10.00, gives way to the first digit.
    if (pad.term.contains(QLatin1String("0.00"))) pad.term.clear();
    // "123456" refuses a seventh digit but still takes a point; "1.25" has two digits after its
    // point and refuses a third.
    const qsizetype point = pad.term.indexOf(QLatin1Char('.'));
    if (point < 0 && pad.term.size() >= kManualKeypadIntegerDigits) return pad;
    if (point >= 0 && pad.term.size() - point - 1 >= kManualKeypadDecimals) return pad;
    pad.term += key;
  }
  pad.weight = sumStringEquation(pad.equation + pad.term);
  return pad;
}

ManualKeypad deleteLast(ManualKeypad pad) {
  if (pad.editMode) return pad;
  if (!pad.term.isEmpty()) {
    pad.term.chop(1);
  } else if (!pad.equation.isEmpty()) {
    pad.equation.chop(1);  // its trailing "+"
    QStringList pieces = pad.equation.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) {
      // "1.50+20.00+" becomes the equation "1.50+" and the term "20.00", which can be edited
      // again.
      pad.term = pieces.last();
      pad.equation.chop(pad.term.size());
    }
  }
  pad.weight = sumStringEquation(pad.equation + pad.term);
  return pad;
}

ManualKeypad clearText(ManualKeypad pad) {
  if (pad.editMode) return pad;
  pad.term.clear();
  pad.equation.clear();
  pad.weight = 0.0;
  return pad;
}

double setInputWeight(const QString& packTotalWeight) {
  return readTypedNumber(packTotalWeight).value_or(0.0);
}

QString weightDisplayText(const ManualKeypad& pad) {
  return pad.term.isEmpty() ? pad.equation : pad.equation + pad.term;
}

}  // namespace vantora
