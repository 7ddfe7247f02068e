import QtQuick
import Vantora

// The material of a stock card: its picture in a dark-blue ring (an outline when it cannot be loaded)
// over its name, at most two lines.
Column {
    id: card
    property string name
    property string image
    // Pictures load only where the shop shows material pictures (the material-image setting, online).
    property bool showPicture: false
    width: 90
    spacing: 6
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 56
        height: 56
        radius: 28
        color: "white"
        border.width: 2
        border.color: ThemeConfig.primary
        clip: true
        Image {
            id: picture
            anchors.fill: parent
            anchors.margins: 2
            fillMode: Image.PreserveAspectCrop
            source: card.showPicture && card.image.startsWith("http") ? card.image : ""
        }
        Image {
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: picture.status !== Image.Ready
            source: "qrc:/Vantora/assets/images/default_placeholder.svg"
        }
    }
    Text {
        width: card.width
        text: card.name
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        font.bold: true
    }
}
