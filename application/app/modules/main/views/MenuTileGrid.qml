pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The square white tiles of the settings menus: glyph above, label below. A tile that is not available
// (its screen is not in this build) or disabled is drawn at 75 % and still reports its tap, so the
// controller can say why nothing opens.
GridLayout {
    id: grid
    property var model
    property color themeColor: "#324C7B"
    signal tileTapped(string key)

    columnSpacing: 12
    rowSpacing: 12

    Repeater {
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
            Layout.fillWidth: true
            Layout.preferredHeight: width
            Layout.maximumHeight: 150
            radius: 16
            color: "white"
            opacity: tile.dimmed || !tile.available ? 0.75 : 1.0

            ColumnLayout {
                anchors.centerIn: parent
                spacing: 6
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: tile.icon
                    color: grid.themeColor
                    font.pixelSize: 34
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: tile.label
                    color: tile.labelColor.length > 0 ? tile.labelColor : grid.themeColor
                    font.pixelSize: 15
                    font.bold: true
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: grid.tileTapped(tile.key)
            }
        }
    }
}
