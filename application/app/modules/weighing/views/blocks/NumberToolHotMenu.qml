pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The one-column keypad of the portrait hot menus: "ทั้งหมด", search, the digits 1-9 and 0 (key index
// i types (i + 1) mod 10), backspace.
Flickable {
    id: keypad

    property color allButtonColor: ThemeConfig.primary
    signal allTapped()
    signal searchTapped()
    signal digitTapped(int index)
    signal deleteTapped()

    readonly property real u: SizeHelper.unitWidth
    readonly property real uh: SizeHelper.unitHeight

    implicitHeight: keys.implicitHeight
    contentHeight: keys.implicitHeight
    clip: true

    component Key: Rectangle {
        id: key
        property string label
        property real keyHeight: 35 * keypad.uh
        signal pressed()
        width: keys.width
        height: key.keyHeight
        radius: 4
        color: "white"
        Text {
            anchors.centerIn: parent
            text: key.label
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 16 * keypad.u
        }
        MouseArea {
            anchors.fill: parent
            onClicked: key.pressed()
        }
    }

    Column {
        id: keys
        width: keypad.width
        spacing: 3

        Rectangle {
            objectName: "keypadAll"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60 * keypad.u
            height: width
            radius: width / 2
            color: keypad.allButtonColor
            Text {
                anchors.centerIn: parent
                text: Localizations.local.txtHotMenuAll
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12 * keypad.u
            }
            MouseArea {
                anchors.fill: parent
                onClicked: keypad.allTapped()
            }
        }
        Key {
            objectName: "keypadSearch"
            label: "\u2315"
            keyHeight: 40 * keypad.uh
            onPressed: keypad.searchTapped()
        }
        Repeater {
            model: 10
            delegate: Key {
                id: digit
                required property int index
                objectName: "keypadDigit_" + digit.index
                label: String((digit.index + 1) % 10)
                onPressed: keypad.digitTapped(digit.index)
            }
        }
        Key {
            objectName: "keypadDelete"
            label: "\u232B"
            keyHeight: 40 * keypad.uh
            onPressed: keypad.deleteTapped()
        }
    }
}
