#pragma once
// Names may be written in Myanmar script, which THSarabun cannot draw: every run of Myanmar letters (a run
// goes on only over whitespace followed by more Myanmar letters) is set in a Myanmar face at the base size
// times `scale`, the rest in the base style.
#include "app/shared/pdf/pdf_document.h"

#include <optional>

namespace vantora::pdf {

struct TextStyle {
  QFont font;
  QColor color = Qt::black;
  bool underline = false;
};

inline constexpr double kMyanmarScale = 0.7;

Spans mixedScriptSpans(const QString& text, const TextStyle& style, const std::optional<QFont>& myanmarFont,
                       double scale = kMyanmarScale);
Paragraph mixedScriptText(const QString& text, const TextStyle& style, const std::optional<QFont>& myanmarFont,
                          double scale = kMyanmarScale, Align align = Align::left, bool wrap = true);

}  // namespace vantora::pdf
