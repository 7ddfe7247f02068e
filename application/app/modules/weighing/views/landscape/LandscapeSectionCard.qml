import QtQuick
import QtQuick.Layouts
import Vantora

// A section card of the left panel: an avatar, a read-only field with its hint, an optional trailing
// element; a highlighted border while its section is selected, red while in error, grey while disabled.
Rectangle {
    id: card
    property string avatarSource: ""
    property string text: ""
    property string hintText: ""
    property bool highlighted: false
    property bool error: false
    property bool interactive: true
    property alias trailing: trailingSlot.data
    signal tapped()

    implicitHeight: SizeHelper.scaledHeight(44)
    radius: 10
    color: card.interactive ? "white" : "#DDDDDD"
    border.width: card.highlighted || card.error ? 2 : 0
    border.color: card.error ? "#FF6C6C" : "#2E4D7C"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        Rectangle {
            Layout.preferredWidth: card.height - 12
            Layout.preferredHeight: card.height - 12
            radius: width / 2
            color: "#EEF3F9"
            visible: card.avatarSource !== ""
            Image {
                anchors.fill: parent
                anchors.margins: 4
                sourceSize.width: width
                source: card.avatarSource
                fillMode: Image.PreserveAspectFit
            }
        }
        Text {
            objectName: card.objectName + "_text"
            Layout.fillWidth: true
            text: card.text !== "" ? card.text : card.hintText
            color: card.text !== "" ? "#324C7B" : "#9E9E9E"
            elide: Text.ElideRight
            font.family: "K2D"
            font.pixelSize: SizeHelper.landscapeBodyFontSize
        }
        Item {
            id: trailingSlot
            Layout.preferredWidth: childrenRect.width
            Layout.preferredHeight: childrenRect.height
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: card.interactive
        onClicked: card.tapped()
        z: -1
    }
}
