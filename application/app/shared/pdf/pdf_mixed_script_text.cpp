/*
 * Splits a text into spans by script, so that one paragraph can mix two fonts. mixedScriptText
 * only wraps the spans with alignment and wrapping.
 */
#include "app/shared/pdf/pdf_mixed_script_text.h"

#include <QRegularExpression>

namespace vantora::pdf {

namespace {

const QRegularExpression& myanmarRun() {
  static const QRegularExpression pattern(
      QStringLiteral("[\\x{1000}-\\x{109F}\\x{A9E0}-\\x{A9FF}\\x{AA60}-\\x{AA7F}]+"
                     "(?:\\s+[\\x{1000}-\\x{109F}\\x{A9E0}-\\x{A9FF}\\x{AA60}-\\x{AA7F}]+)*"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

Span spanOf(const QString& text, const QFont& font, const TextStyle& style) {
  return Span{text, font, style.color, style.underline};
}

}  // namespace

Spans mixedScriptSpans(const QString& text, const TextStyle& style, const std::optional<QFont>& myanmarFont, double scale) {
  // An empty text also leaves here, as one empty span, so the result is never an empty list.
  if (!myanmarFont || !myanmarRun().match(text).hasMatch()) return {spanOf(text, style.font, style)};
  QFont myanmar = *myanmarFont;
  // The base font must be sized in points, since pointSizeF() gives -1 for a pixel size. A 16 pt
  // base at scale 0.7 gives 11.2 pt.
  myanmar.setPointSizeF(style.font.pointSizeF() * scale);
  Spans spans;
  qsizetype at = 0;
  // `at` is the end of the text already emitted. For "AB", three Myanmar letters, a space, two
  // more and " C", the spans are [0,2), [2,8) and [8,10).
  for (auto it = myanmarRun().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > at) spans.push_back(spanOf(text.mid(at, m.capturedStart() - at), style.font, style));
    spans.push_back(spanOf(m.captured(), myanmar, style));
    at = m.capturedEnd();
  }
  if (at < text.size()) spans.push_back(spanOf(text.mid(at), style.font, style));
  return spans;
}

Paragraph mixedScriptText(const QString& text, const TextStyle& style, const std::optional<QFont>& myanmarFont, double scale,
                          Align align, bool wrap) {
  return Paragraph{mixedScriptSpans(text, style, myanmarFont, scale), align, wrap};
}

}  // namespace vantora::pdf
