import QtQuick
import Vantora

// A line of the item-index menu, in the dark blue, left-aligned unless `alignRight`.
Text {
    id: line
    property bool alignRight: false
    horizontalAlignment: line.alignRight ? Text.AlignRight : Text.AlignLeft
    color: "#324C7B"
    elide: Text.ElideRight
    font.family: "K2D"
    font.pixelSize: SizeHelper.landscapeMenuItemFontSize
}
