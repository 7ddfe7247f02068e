import QtQuick

// A drawn padlock.
Item {
    id: lock
    property color color: "white"
    implicitWidth: 22
    implicitHeight: 26
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: 14; height: 16; radius: 7
        color: "transparent"
        border.width: 3
        border.color: lock.color
    }
    Rectangle {
        y: 10
        width: lock.width; height: 16; radius: 3
        color: lock.color
        Rectangle {
            anchors.centerIn: parent
            width: 4; height: 7; radius: 2
            color: "#324C7B"
        }
    }
}
