import QtQuick
import Vantora

// A white circle (radius 20 units unless given) holding a picture, with an optional ring.
Rectangle {
    id: avatar

    property url source
    property real avatarRadius: 20 * SizeHelper.unitWidth
    property color ringColor: "transparent"
    property real ringWidth: 2
    signal tapped()

    implicitWidth: 2 * avatar.avatarRadius
    implicitHeight: 2 * avatar.avatarRadius
    width: implicitWidth
    height: implicitHeight
    radius: avatar.avatarRadius
    color: "white"
    border.color: avatar.ringColor
    border.width: avatar.ringWidth
    clip: true

    Image {
        anchors.centerIn: parent
        width: avatar.width * 0.62
        height: width
        sourceSize.width: width
        sourceSize.height: height
        source: avatar.source
        fillMode: Image.PreserveAspectFit
        asynchronous: false
    }
    MouseArea {
        anchors.fill: parent
        onClicked: avatar.tapped()
    }
}
