import QtQuick

// A text's underline where the font puts its own, drawn as a smoothed rectangle: a text's own underline
// is a plain rectangle, a shader of its own on a screen whose other rectangles are all smoothed. A child
// of the text it underlines (a Label or Text of one line).
Rectangle {
    id: underline
    property Text label: underline.parent as Text

    FontMetrics {
        id: metrics
        font: underline.label.font
    }
    // The typed line's left edge as the text's alignment places it.
    readonly property real room: underline.label.width - underline.label.leftPadding - underline.label.rightPadding
    x: Math.round(underline.label.horizontalAlignment === Text.AlignHCenter
                  ? underline.label.leftPadding + (underline.room - underline.label.contentWidth) / 2
                  : underline.label.horizontalAlignment === Text.AlignRight
                    ? underline.label.width - underline.label.rightPadding - underline.label.contentWidth
                    : underline.label.leftPadding)
    // Whole pixels below the line's top, as the text's own is placed.
    y: underline.label.baselineOffset - metrics.ascent + Math.round(metrics.ascent + metrics.underlinePosition)
    width: Math.min(underline.label.contentWidth, underline.room)
    height: Math.max(1, Math.round(metrics.lineWidth))
    color: underline.label.color
    antialiasing: true
}
