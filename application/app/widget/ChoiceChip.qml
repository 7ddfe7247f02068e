import QtQuick
import QtQuick.Controls
import Vantora

// A chip of the customer dialogs: filled with its colour while selected, the label white on a dark fill;
// no check mark.
AbstractButton {
    id: chip
    property bool selected: false
    property color fillColor: "#324C7B"
    property bool globe: false
    property string tooltip: ""
    leftPadding: 10
    rightPadding: 10
    implicitWidth: chip.implicitContentWidth + chip.leftPadding + chip.rightPadding
    implicitHeight: 32
    readonly property color labelColor: chip.selected ? (KitRules.isDark(chip.fillColor) ? "white" : "black") : "#324C7B"
    background: Rectangle {
        radius: 15
        color: chip.selected ? chip.fillColor : "white"
        border.width: chip.selected ? 0 : 1
        border.color: "#BDBDBD"
    }
    contentItem: Row {
        spacing: 4
        // The globe of a tag every shop shares.
        Rectangle {
            visible: chip.globe
            anchors.verticalCenter: parent.verticalCenter
            width: 14; height: 14; radius: 7
            color: "transparent"
            border.width: 1.5
            border.color: chip.labelColor
            Rectangle { anchors.centerIn: parent; width: 5; height: 12; radius: 2.5; color: "transparent"; border.width: 1; border.color: chip.labelColor }
            Rectangle { anchors.centerIn: parent; width: 12; height: 1; color: chip.labelColor }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: chip.labelColor
            font.family: "K2D"
            font.pixelSize: 12
        }
    }
    // A long press shows the description.
    property bool held: false
    ToolTip.visible: chip.tooltip !== "" && chip.held
    ToolTip.text: chip.tooltip
    onPressAndHold: chip.held = true
    onReleased: chip.held = false
}
