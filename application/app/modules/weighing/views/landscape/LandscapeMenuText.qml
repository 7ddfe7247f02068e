import QtQuick
import Vantora

// A line of the item-index menu, in the dark blue, left-aligned unless `alignRight`.
Text {
    id: line
    property bool alignRight: false
    horizontalAlignment: line.alignRight ? Text.AlignRight : Text.AlignLeft
    color: ThemeConfig.primary
    elide: Text.ElideRight
    font.family: ThemeConfig.fontFamily
    font.pixelSize: SizeHelper.landscapeMenuItemFontSize
}
