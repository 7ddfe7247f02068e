import QtQuick
import QtQuick.Controls

// The tag pill of a customer row: "3#" while the customer has tags and tags can be used, a lone "#" else.
AbstractButton {
    id: pill
    property int count: 0
    readonly property bool active: pill.count >= 1 && pill.enabled
    opacity: pill.enabled ? 1 : 0.4
    implicitWidth: Math.max(32, pill.implicitContentWidth + 20)
    implicitHeight: 32
    background: Rectangle {
        radius: 20
        color: pill.active ? "#1F324C7B" : "transparent"
        border.width: 1
        border.color: "#BDBDBD"
    }
    contentItem: Text {
        objectName: "tagCountText"
        text: pill.active ? pill.count + "#" : "#"
        color: pill.active ? "#324C7B" : "#9E9E9E"
        font.pixelSize: 12
        font.weight: pill.active ? Font.Bold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
