#pragma once
// The weight keypad of the manual item page: the term being typed, the terms already committed with "+"
// (each "#,##0.00" followed by "+") and their sum. Pure functions over one value, so that every rule is a
// row of a table; the controller keeps the value and redraws.
#include <QString>

#include <optional>

namespace vantora {

struct ManualKeypad {
  QString term = QStringLiteral("0.00");  // the page's placeholder; a digit replaces it
  QString equation;                      // "1.50+20.00+"
  double weight = 0.0;                   // the typed weight: the equation and the term summed
  bool editMode = false;                 // an edited line keeps its weight: every key is inert

  bool operator==(const ManualKeypad&) const = default;
};

inline constexpr int kManualKeypadIntegerDigits = 6;
inline constexpr int kManualKeypadDecimals = 2;

// A typed number: digits with at most one point, thousands commas ignored; "0." and ".5" read, a lone
// "." or "" does not.
std::optional<double> readTypedNumber(const QString& text);

// The sum of the "+"-separated terms (one trailing "+" allowed); "" is 0. Raises std::invalid_argument
// naming a term that does not read (the keypad never makes one).
double sumStringEquation(const QString& text);

// key: "+", "." or a digit.
ManualKeypad appendNumber(ManualKeypad pad, const QString& key);
ManualKeypad deleteLast(ManualKeypad pad);
ManualKeypad clearText(ManualKeypad pad);

// The weight of the checked packs, "#,##0.00" text; 0 when it does not read.
double setInputWeight(const QString& packTotalWeight);

// The committed terms, then the term when there is one.
QString weightDisplayText(const ManualKeypad& pad);

}  // namespace vantora
