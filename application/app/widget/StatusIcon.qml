pragma ComponentBehavior: Bound

import QtQuick

// A drawn status icon: "cloudOff" (a cloud struck through) or "wifiOff" (the signal arcs struck through).
Item {
    id: icon
    property string icon: ""
    property color color: "#324C7B"
    implicitWidth: 56
    implicitHeight: icon.icon === "" ? 0 : 44

    Item {
        visible: icon.icon === "cloudOff"
        anchors.centerIn: parent
        width: 56; height: 36
        Rectangle { x: 4; y: 16; width: 48; height: 18; radius: 9; color: icon.color }
        Rectangle { x: 10; y: 8; width: 20; height: 20; radius: 10; color: icon.color }
        Rectangle { x: 22; y: 2; width: 26; height: 26; radius: 13; color: icon.color }
    }
    Item {
        visible: icon.icon === "wifiOff"
        anchors.centerIn: parent
        width: 48; height: 40
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4 + index * 9
                width: 44 - index * 14; height: width; radius: width / 2
                color: "transparent"
                border.width: 4
                border.color: icon.color
            }
        }
        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: 32; width: 7; height: 7; radius: 3.5; color: icon.color }
    }
    // The strike.
    Rectangle {
        visible: icon.icon !== ""
        anchors.centerIn: parent
        width: 58; height: 4; radius: 2
        color: "#FF6C6C"
        rotation: 40
        border.width: 1
        border.color: "white"
    }
}
