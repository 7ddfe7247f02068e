import QtQuick
import QtQuick.Controls

// The close icon of a dialog's corner: a cross, primary or white.
AbstractButton {
    id: close
    property color color: "#324C7B"
    implicitWidth: 36
    implicitHeight: 36
    background: Rectangle {
        radius: width / 2
        color: close.color
        opacity: close.pressed ? 0.15 : 0
    }
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 2.5; radius: 1.25
            color: close.color
            rotation: 45
        }
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 2.5; radius: 1.25
            color: close.color
            rotation: -45
        }
    }
}
