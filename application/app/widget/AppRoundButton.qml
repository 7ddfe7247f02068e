import QtQuick
import QtQuick.Controls

// The kit's rounded button (RoundButton). Styles: "filled" (fillColor, white text), "grey" (the cancel
// button), "outline" (white with a primary border and text), "white" (white fill, primary text). The
// label is one line, cut when too long; `locked` puts a padlock after it.
AbstractButton {
    id: button
    property string style: "filled"
    property color fillColor: "#324C7B"
    property color textColor: button.style === "filled" ? "white"
                            : button.style === "grey" ? "#4A4A4A" : "#324C7B"
    property real radius: 24
    property real fontSize: 15
    property bool locked: false

    implicitHeight: 40
    // Wide paddings widen the button, so that the label keeps its room.
    implicitWidth: Math.max(96, (button.contentItem ? button.contentItem.implicitWidth : 0)
                                + Math.max(32, button.leftPadding + button.rightPadding))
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
    // The label's natural width, so that the content's size does not depend on the button's own.
    TextMetrics {
        id: metrics
        font.family: "K2D"
        font.weight: Font.Medium
        font.pixelSize: button.fontSize
        text: button.text
    }
    contentItem: Item {
        implicitWidth: Math.ceil(metrics.advanceWidth) + (button.locked ? 28 : 0)
        implicitHeight: Math.ceil(metrics.height)
        clip: true
        Row {
            anchors.centerIn: parent
            spacing: 6
            Text {
                objectName: "roundButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(metrics.advanceWidth) + 1, button.availableWidth - (button.locked ? 28 : 0))
                text: button.text
                color: button.textColor
                font: metrics.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            LockIcon {
                visible: button.locked
                anchors.verticalCenter: parent.verticalCenter
                color: button.textColor
                scale: 0.7
            }
        }
    }
}
