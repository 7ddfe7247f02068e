import QtQuick
import QtQuick.Controls

// A tile of the home menu: a white rounded box with the image, the label in white below it.
AbstractButton {
    id: tile
    property url imageSource
    property real imageSize: 80
    property bool compact: false
    property bool deviceCaption: false
    readonly property real boxSide: tile.compact ? 38 * 1.6 : 70

    implicitWidth: Math.max(box.width, caption.width)
    implicitHeight: box.height + 10 + caption.implicitHeight
    background: Item {}
    contentItem: Item {}
    Rectangle {
        id: box
        anchors.horizontalCenter: parent.horizontalCenter
        width: tile.boxSide
        height: tile.boxSide
        radius: tile.compact ? 12 : 10
        color: "white"
        opacity: tile.pressed ? 0.85 : 1
        Column {
            anchors.centerIn: parent
            spacing: 2
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: tile.imageSource
                width: Math.min(tile.imageSize, tile.boxSide - 16)
                height: Math.min(tile.imageSize, tile.boxSide - 16) - (tile.deviceCaption ? 14 : 0)
                fillMode: Image.PreserveAspectFit
            }
            Text {
                visible: tile.deviceCaption
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Scale Kit 2"
                color: "#324C7B"
                font.pixelSize: 10
            }
        }
    }
    Text {
        id: caption
        anchors.top: box.bottom
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: tile.compact ? 60 * 1.6 : 100
        text: tile.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: "K2D"
        font.pixelSize: tile.compact ? 10 : 14
    }
}
