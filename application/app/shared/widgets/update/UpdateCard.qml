import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The frame of both update overlays: the whole application dimmed, every touch absorbed, and in the
// middle a white card (at most 400 wide) with the title, a gap, the message and then `controls`.
Rectangle {
    id: frame
    property string title
    property string message
    default property alias controls: controlColumn.data

    color: ThemeConfig.scrim54

    // Nothing below can be pressed, hovered or scrolled.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        objectName: "updateCard"
        anchors.centerIn: parent
        width: Math.min(400, frame.width - 32)
        height: cardColumn.implicitHeight + 48
        radius: 16
        color: "white"

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 24
            spacing: 0

            Label {
                objectName: "updateTitle"
                Layout.fillWidth: true
                text: frame.title
                color: ThemeConfig.primary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: ThemeConfig.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 20
            }
            Item { implicitHeight: 12 }
            Label {
                objectName: "updateMessage"
                Layout.fillWidth: true
                text: frame.message
                color: ThemeConfig.bodyGrey
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Item { implicitHeight: 16 }
            ColumnLayout {
                id: controlColumn
                Layout.fillWidth: true
                spacing: 8
            }
        }
    }
}
