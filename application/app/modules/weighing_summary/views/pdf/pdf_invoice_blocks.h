#pragma once
// Blocks the two invoices share: a one-line text that shrinks (never grows) to its width, a label and
// its value side by side, pairs spread across a line, and the signature parts.
#include "app/shared/pdf/pdf_document.h"

#include <vector>

namespace vantora::invoice_pdf {

// Shrinks `font` so that `text` fits `width` points on `device`; never grows it.
QFont fitFont(const QString& text, const QFont& font, double width, QPaintDevice* device);

// One line of one style, shrunk to fit the width when too wide.
pdf::BlockPtr fitText(const QString& text, const QFont& font, pdf::Align align, bool underline = false);

// The label, `gap` points, then the value, their bottoms on one line.
pdf::BlockPtr labelAndValue(const QString& label, const QFont& labelFont, const QString& value, const QFont& valueFont, double gap);

// Paragraphs on one line: with `between`, the first at the left, the last at the right and the free space
// between them; a single one stays at the left.
pdf::BlockPtr spread(std::vector<pdf::Paragraph> items);

struct SignaturePart {
  QString label;
  double lineLength;
};
enum class SignatureSpread { evenly, around, between, rightEdge };
// Each part centred: a 0.8 pt black line in a 16 pt band, `labelGap` points, the label.
pdf::BlockPtr signatures(std::vector<SignaturePart> parts, const QFont& labelFont, SignatureSpread how, double labelGap,
                         double minGap = 0);

}  // namespace vantora::invoice_pdf
