import QtQuick

// The loading animation: two dots, orange and primary, twisting around each other.
Item {
    id: loading
    property real size: 35 * 1.6
    property bool running: loading.visible
    implicitWidth: loading.size
    implicitHeight: loading.size

    Item {
        id: spinner
        anchors.centerIn: parent
        width: loading.size
        height: loading.size
        RotationAnimator on rotation {
            from: 0; to: 360
            duration: 1100
            loops: Animation.Infinite
            running: loading.running
        }
        Rectangle {
            width: loading.size * 0.34; height: width; radius: width / 2
            color: "#F7931E"
            anchors.verticalCenter: parent.verticalCenter
            x: spinner.width / 2 - width / 2 - loading.size * 0.3 * loading.spread
        }
        Rectangle {
            width: loading.size * 0.34; height: width; radius: width / 2
            color: "#324C7B"
            anchors.verticalCenter: parent.verticalCenter
            x: spinner.width / 2 - width / 2 + loading.size * 0.3 * loading.spread
        }
    }
    // How far apart the dots are: 1 at the widest.
    property real spread
    SequentialAnimation on spread {
        loops: Animation.Infinite
        running: loading.running
        NumberAnimation { from: 1; to: 0.2; duration: 550; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.2; to: 1; duration: 550; easing.type: Easing.InOutQuad }
    }
}
