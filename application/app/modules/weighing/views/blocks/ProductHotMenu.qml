pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The picker of the portrait hot menus (materials or deductions): "ทั้งหมด", then one round tile per
// item with its label; a chosen deduction shows its count in a badge. A disabled tile is drawn at half
// opacity and still takes taps.
Flickable {
    id: menu

    property var labels: []
    property var counts: []
    property var enabledFlags: []
    property url picture: "qrc:/Vantora/assets/images/default_placeholder.svg"
    property color allButtonColor: ThemeConfig.primary
    property int labelMaxLines: 2
    // Names each tile by its label after this prefix; empty: by its position ("pickerItem_<n>").
    property string tileNamePrefix: ""
    signal allTapped()
    signal itemTapped(int index)

    readonly property real u: SizeHelper.unitWidth

    implicitHeight: column.implicitHeight + 20
    contentHeight: column.implicitHeight + 20
    clip: true

    Column {
        id: column
        y: 10
        width: menu.width
        spacing: 8

        Rectangle {
            objectName: "pickerAll"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60 * menu.u
            height: width
            radius: width / 2
            color: menu.allButtonColor
            Text {
                anchors.centerIn: parent
                text: Localizations.local.txtHotMenuAll
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12 * menu.u
            }
            MouseArea {
                anchors.fill: parent
                onClicked: menu.allTapped()
            }
        }
        Repeater {
            model: menu.labels
            delegate: Column {
                id: tile
                required property int index
                required property string modelData
                readonly property int count: menu.counts.length > tile.index ? menu.counts[tile.index] : 0
                objectName: menu.tileNamePrefix !== "" ? menu.tileNamePrefix + tile.modelData : "pickerItem_" + tile.index
                width: column.width
                opacity: menu.enabledFlags.length > tile.index && !menu.enabledFlags[tile.index] ? 0.5 : 1

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40 * menu.u
                    height: width
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "white"
                        border.color: ThemeConfig.primary
                        border.width: 1
                        Image {
                            anchors.centerIn: parent
                            width: parent.width * 0.6
                            height: width
                            sourceSize.width: width
                            source: menu.picture
                        }
                    }
                    Rectangle {
                        objectName: "pickerCount_" + tile.index
                        visible: tile.count > 0
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.rightMargin: -4
                        anchors.topMargin: -4
                        width: 16
                        height: 16
                        radius: 8
                        color: ThemeConfig.highlight
                        Text {
                            anchors.centerIn: parent
                            text: tile.count
                            color: "white"
                            font.pixelSize: 10
                            font.bold: true
                        }
                    }
                }
                Text {
                    width: column.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tile.modelData
                    color: ThemeConfig.primary
                    wrapMode: Text.Wrap
                    maximumLineCount: menu.labelMaxLines
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 11 * menu.u
                }
                TapHandler {
                    onTapped: menu.itemTapped(tile.index)
                }
            }
        }
    }
}
