/*
 * Checks field values and filters edits as they are typed. The validators return a message or
 * none, while the filters return the text to keep: each first applies its pattern to the proposed
 * text, then passes the result through limitLength. The only state is the compiled patterns, kept
 * between calls.
 */
#include "app/shared/utils/validation_util.h"

#include "l10n/current_language.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace vantora {

std::optional<QString> ValidationUtil::validatePasswordPattern(const QString& text) {
  const AppLocalizations& l = currentLocalizations();
  if (text.isEmpty()) return l.txtValidationPasswordRequired();
  // Matched on UTF-16 text: the baht sign (U+0E3F) is one character like the ASCII ones.
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_!@#$\u0E3F%^&*.;]{6,}\\z"));
  if (!pattern.match(text).hasMatch()) return l.txtValidationPasswordPattern();
  return std::nullopt;
}

QString ValidationUtil::requiredMessage(const QString& title) {
  return currentLocalizations().txtValidationRequiredPrefix() + title;
}

std::optional<QString> ValidationUtil::validateFormField(const QString& value, std::optional<bool> isRequired,
                                                         const QString& title, XInputType kind) {
  if (isRequired.value_or(false) && value.isEmpty()) return requiredMessage(title);
  // An empty password fails even when the field is not required, because the password rule rejects
  // empty text with its own message.
  if (kind == XInputType::Password) return validatePasswordPattern(value);
  return std::nullopt;
}

const QRegularExpression& InputFilter::_decimalPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*"));
  return pattern;
}

QString InputFilter::decimal(const QString& previous, const QString& proposed, int maxLength) {
  // Every part of the pattern is optional, so it matches any text: "12.5.3" gives "12.5" and "abc"
  // gives "".
  const QString kept = _decimalPattern().match(proposed).captured(0);
  if (maxLength <= 0) return kept;
  // The previous text is filtered too, since limitLength may return it in place of the new one.
  return limitLength(_decimalPattern().match(previous).captured(0), kept, maxLength);
}

int InputFilter::characterCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString InputFilter::limitLength(const QString& previous, const QString& proposed, int maxLength) {
  if (maxLength <= 0 || characterCount(proposed) <= maxLength) return proposed;
  // Typing inside a full field must not push its last character out: with a limit of 3, "abc"
  // edited to "abXc" stays "abc", while "ab" edited to "abcd" becomes "abc".
  if (characterCount(previous) == maxLength) return previous;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, proposed);
  qsizetype end = 0;
  // The text has more than `maxLength` clusters at this point, so each step finds a boundary.
  for (int i = 0; i < maxLength; ++i) end = finder.toNextBoundary();
  return proposed.left(end);
}

const QRegularExpression& InputFilter::_compiled(const QString& pattern) {
  // Fields pass a handful of fixed patterns; each is compiled once per thread.
  thread_local QHash<QString, QRegularExpression> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.insert(pattern, QRegularExpression(pattern));
  // The reference points into the hash and a later insert may invalidate it, so callers use it at
  // once.
  return *it;
}

QString InputFilter::leadingMatch(const QString& pattern, const QString& previous, const QString& proposed, int maxLength) {
  // Anchoring makes the match start at the first character; otherwise "\d+" would find "12" in
  // "abc12".
  const QRegularExpressionMatch match =
      _compiled(pattern).match(proposed, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  const QString kept = match.hasMatch() ? match.captured(0) : QString();
  return maxLength <= 0 ? kept : limitLength(previous, kept, maxLength);
}

QString InputFilter::wholeMatch(const QString& pattern, const QString& previous, const QString& proposed, int maxLength) {
  // The match must cover the text: "$" alone would also pass a text ending in a line break.
  const QRegularExpressionMatch match = _compiled(pattern).match(proposed);
  // Empty text passes even when the pattern needs a character, so a field can be cleared.
  const bool accepted = proposed.isEmpty() || (match.hasMatch() && match.capturedLength(0) == proposed.size());
  const QString kept = accepted ? proposed : previous;
  return maxLength <= 0 ? kept : limitLength(previous, kept, maxLength);
}

QString InputFilter::realText(double value) {
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

QString InputFilter::capNumber(const QString& text, double limit) {
  bool ok = false;
  const double value = text.toDouble(&ok);  // C locale: a lone "." does not read and stays
  // With a limit of 100, "150" becomes "100", while "100.0" is not above it and stays as typed.
  return ok && value > limit ? QString::number(limit, 'f', QLocale::FloatingPointShortest) : text;
}

}  // namespace vantora
