pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantora

// The grid keypad of the landscape hot menus: "ทั้งหมด", then rows 1-3, 4-6, 7-9 and search, 0, backspace.
Item {
    id: keypad

    property color allButtonColor: ThemeConfig.primary
    signal allTapped()
    signal searchTapped()
    signal digitTapped(int index)
    signal deleteTapped()

    readonly property real u: SizeHelper.unitWidth

    Rectangle {
        id: all
        objectName: "keypadAll"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30 * keypad.u
        height: width
        radius: width / 2
        color: keypad.allButtonColor
        Text {
            anchors.centerIn: parent
            text: Localizations.local.txtHotMenuAll
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 7 * keypad.u
        }
        MouseArea {
            anchors.fill: parent
            onClicked: keypad.allTapped()
        }
    }
    GridLayout {
        anchors.top: all.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        columns: 3
        rowSpacing: 1
        columnSpacing: 1

        Repeater {
            // Key indexes 0..8, then search, index 9 ("0"), backspace.
            model: [0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 9, -2]
            delegate: Rectangle {
                id: key
                required property int modelData
                objectName: key.modelData === -1 ? "keypadSearch" : key.modelData === -2 ? "keypadDelete"
                                                                                       : "keypadDigit_" + key.modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "white"
                Text {
                    anchors.centerIn: parent
                    text: key.modelData === -1 ? "\u2315" : key.modelData === -2 ? "\u232B" : String((key.modelData + 1) % 10)
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 10 * keypad.u
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: key.modelData === -1 ? keypad.searchTapped()
                                                    : key.modelData === -2 ? keypad.deleteTapped() : keypad.digitTapped(key.modelData)
                }
            }
        }
    }
}
