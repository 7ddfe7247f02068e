import QtQuick
import Vantora

// A white circle with a refresh mark that reconnects the cameras; it takes no space without extra cameras.
Item {
    id: reconnect
    property SecondaryCameraService service: null
    property real size: 28
    readonly property bool shown: reconnect.service !== null && reconnect.service.hasSlots
    signal tapped()

    objectName: "secondaryReconnect"
    visible: reconnect.shown
    implicitWidth: reconnect.shown ? reconnect.size : 0
    implicitHeight: reconnect.shown ? reconnect.size : 0

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "white"
        Text {
            anchors.centerIn: parent
            text: "⟳"
            color: "#324C7B"
            font.pixelSize: Math.max(10, 0.6 * reconnect.size)
            font.bold: true
        }
    }
    // At least a finger's 32 px, around the smaller circle of the landscape screens.
    MouseArea {
        anchors.centerIn: parent
        width: Math.max(32, reconnect.size)
        height: width
        onClicked: reconnect.tapped()
    }
}
