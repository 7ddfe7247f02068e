import QtQuick
import QtQuick.Controls

// The show/hide button of the password fields: an open eye while the text is shown, struck through
// while it is hidden.
AbstractButton {
    id: eye
    property bool open: false
    property color color: "#757575"
    implicitWidth: 36
    implicitHeight: 36
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 20; height: 12; radius: 6
            color: "transparent"
            border.width: 2
            border.color: eye.color
        }
        Rectangle {
            anchors.centerIn: parent
            width: 6; height: 6; radius: 3
            color: eye.color
        }
        Rectangle {
            visible: !eye.open
            anchors.centerIn: parent
            width: 24; height: 2; radius: 1
            rotation: -35
            color: eye.color
        }
    }
}
