import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The summary's message card ("บันทึกสำเร็จ" and the file name after a save), laid over the page: 16
// width units from the sides, 86 height units above the bottom, light blue for a sale bill and dark blue
// otherwise. The controller shows it for 4 s; its close icon removes it at once. Place it as the last
// child of the page, filling it.
Item {
    id: card
    required property WeighingSummaryController controller
    readonly property real unitW: card.width / 360
    readonly property real unitH: card.height / 690

    visible: card.controller.snackVisible

    // A soft shadow, drawn here: the style's elevation does not render on every GL stack.
    Rectangle {
        x: body.x + 1
        y: body.y + 3
        width: body.width
        height: body.height
        radius: 14
        color: ThemeConfig.shadow20
    }
    Rectangle {
        id: body
        objectName: "summaryMessageCard"
        x: 16 * card.unitW
        width: card.width - 32 * card.unitW
        y: card.height - 86 * card.unitH - height
        height: content.implicitHeight + 24
        radius: 14
        color: card.controller.snackColor

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            // A QR code's corners.
            Grid {
                columns: 2
                spacing: 2
                Repeater {
                    model: 4
                    delegate: Rectangle {
                        width: 8
                        height: 8
                        color: "transparent"
                        border.color: "white"
                        border.width: 2
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "summaryMessageTitle"
                    Layout.fillWidth: true
                    text: card.controller.snackTitle
                    color: "white"
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: Math.max(10, 13 * card.unitW)
                }
                Label {
                    objectName: "summaryMessageText"
                    Layout.fillWidth: true
                    text: card.controller.snackMessage
                    color: "white"
                    elide: Text.ElideMiddle
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: Math.max(9, 12 * card.unitW)
                }
            }
            AbstractButton {
                objectName: "summaryMessageClose"
                implicitWidth: 32
                implicitHeight: 32
                onClicked: card.controller._removeGlobalSnack()
                contentItem: Text {
                    text: "\u2715"
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 16
                }
            }
        }
    }
}
