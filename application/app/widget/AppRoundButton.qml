import QtQuick
import QtQuick.Controls

// The kit's rounded button. Styles: "filled" (fillColor, white text), "grey" (the cancel button),
// "outline" (white with a primary border and text), "white" (white fill, primary text).
AbstractButton {
    id: button
    property string style: "filled"
    property color fillColor: "#324C7B"
    property color textColor: button.style === "filled" ? "white"
                            : button.style === "grey" ? "#4A4A4A" : "#324C7B"
    property real radius: 24
    property real fontSize: 15

    implicitHeight: 40
    implicitWidth: Math.max(96, (button.contentItem ? button.contentItem.implicitWidth : 0) + 32)
    hoverEnabled: true
    opacity: button.enabled ? 1 : 0.5

    background: Rectangle {
        radius: Math.min(button.radius, height / 2)
        color: button.style === "filled" ? button.fillColor
             : button.style === "grey" ? "#E3E3E3" : "white"
        border.width: button.style === "outline" ? 1.5 : 0
        border.color: "#324C7B"
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.pressed ? 0.12 : 0
        }
    }
    contentItem: Text {
        text: button.text
        color: button.textColor
        font.family: "K2D"
        font.weight: Font.Medium
        font.pixelSize: button.fontSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
