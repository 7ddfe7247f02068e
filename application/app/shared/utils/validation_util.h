#pragma once
// Rules of the text fields: the password rule, the required message, the input filters that run on each
// edit (decimal amounts, length limits). Pure functions, so the fields' QML and the tests share them.
#include <QString>

#include <optional>

class QRegularExpression;

namespace vantora {

// The kinds of the labelled text fields, in their order.
enum class XInputType { Default, Email, Number, Password, ConfirmPassword, None };

class ValidationUtil {
 public:
  // Six or more of: Latin letters, digits, _ ! @ # $ ฿ % ^ & * . ; — nothing else (no blank, no Thai).
  // The message, or none when the text is acceptable.
  static std::optional<QString> validatePasswordPattern(const QString& text);
  // "กรุณาระบุ" directly followed by the title.
  static QString requiredMessage(const QString& title);
  // The built-in validation of a labelled field (used only when the caller gives no validator of its own):
  // a required empty value fails with the required message, then a password kind takes the password rule.
  // `isRequired` absent means the field has no title row and no required rule.
  static std::optional<QString> validateFormField(const QString& value, std::optional<bool> isRequired,
                                                  const QString& title, XInputType kind);
};

// The text kept after one edit of a filtered field.
class InputFilter {
 public:
  static constexpr int defaultMaxLength = 300;  // the limit of a field without filters of its own

  // Amounts: the longest leading part of `proposed` that matches "^\d*\.?\d*" (ASCII digits, at most one
  // point), then the length limit (`maxLength` <= 0: none). Typing 1 2 . 5 . 3 gives "12.53".
  static QString decimal(const QString& previous, const QString& proposed, int maxLength);
  // At most `maxLength` user-perceived characters (grapheme clusters, so a Thai consonant with its marks
  // counts once): an edit that would go beyond keeps the previous text when that is already at the
  // limit, else the proposed text cut at the limit.
  static QString limitLength(const QString& previous, const QString& proposed, int maxLength = defaultMaxLength);
  static int characterCount(const QString& text);

  // The part of `proposed` that `pattern` matches from its start ("" when it matches nothing there), then
  // the length limit (`maxLength` <= 0: none). "(^\d*)" keeps the leading digits of a paste.
  static QString leadingMatch(const QString& pattern, const QString& previous, const QString& proposed, int maxLength = 0);
  // `proposed` when it is empty or `pattern` matches it as a whole; otherwise the change is refused and
  // `previous` stays. Then the length limit. "^[a-zA-Z0-9ก-๙]+$" refuses a paste with a blank in it.
  static QString wholeMatch(const QString& pattern, const QString& previous, const QString& proposed, int maxLength = 0);
  // A real as the number fields show it: at least one fractional digit (1500 as "1500.0").
  static QString realText(double value);
  // `limit` written out when `text` reads as a number above it, else `text` unchanged (a lone "." too).
  static QString capNumber(const QString& text, double limit);

 private:
  static const QRegularExpression& _decimalPattern();
  static const QRegularExpression& _compiled(const QString& pattern);
};

}  // namespace vantora
