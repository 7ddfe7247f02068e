pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The square white tiles of the settings menus: glyph above, label below. A tile that is not available
// (its screen is not in this build) or disabled is drawn at 75 % and still reports its tap, so the
// controller can say why nothing opens. Every tile takes one column's share of the grid's width, so a
// row with fewer tiles than columns keeps them at their size from the left, for any number of either.
Item {
    id: grid
    property var model
    property int columns: 3
    property real columnSpacing: 12
    property real rowSpacing: 12
    property color themeColor: ThemeConfig.primary
    signal tileTapped(string key)

    readonly property real tileWidth: grid.columns > 0
        ? Math.max(0, (grid.width - grid.columnSpacing * (grid.columns - 1)) / grid.columns) : 0
    readonly property real tileHeight: Math.min(grid.tileWidth, 150)
    readonly property int rows: grid.columns > 0 ? Math.ceil(tiles.count / grid.columns) : 0

    implicitHeight: grid.rows > 0 ? grid.rows * grid.tileHeight + (grid.rows - 1) * grid.rowSpacing : 0

    Grid {
        columns: Math.max(1, grid.columns)
        columnSpacing: grid.columnSpacing
        rowSpacing: grid.rowSpacing

        Repeater {
            id: tiles
            model: grid.model

            delegate: Rectangle {
                id: tile
                required property string key
                required property string label
                required property string icon
                required property bool dimmed
                required property bool available
                required property string labelColor

                objectName: "tile_" + tile.key
                width: grid.tileWidth
                height: grid.tileHeight
                radius: 16
                color: "white"
                opacity: tile.dimmed || !tile.available ? 0.75 : 1.0

                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.max(0, tile.width - 12)
                    spacing: 6
                    Image {
                        Layout.alignment: Qt.AlignHCenter
                        visible: tile.icon.startsWith("qrc:")
                        source: visible ? tile.icon : ""
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        sourceSize.width: 40
                        sourceSize.height: 40
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        visible: !tile.icon.startsWith("qrc:")
                        text: visible ? tile.icon : ""
                        color: grid.themeColor
                        font.pixelSize: 34
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.label
                        color: tile.labelColor.length > 0 ? tile.labelColor : grid.themeColor
                        font.pixelSize: 15
                        font.bold: true
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: grid.tileTapped(tile.key)
                }
            }
        }
    }
}
