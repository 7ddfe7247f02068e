pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The titled choice of cards. Arguments: "title", "footer", "choices" ([{label, subLabel}]). A card answers
// its index.
AppDialog {
    id: choice
    dismissOnOutside: true
    dismissOnBack: true
    readonly property bool wide: Overlay.overlay ? Overlay.overlay.width > 600 : false
    width: Overlay.overlay ? Overlay.overlay.width - 80 : 280
    padding: 16
    background: Rectangle {
        color: "white"
        radius: 12
    }
    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: choice.dialogArguments.title ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Item { implicitHeight: 16 }
        Repeater {
            model: choice.dialogArguments.choices ?? []
            delegate: AbstractButton {
                id: card
                required property var modelData
                required property int index
                objectName: "typeChoice" + card.index
                Layout.fillWidth: true
                Layout.leftMargin: choice.wide ? 16 : 8
                Layout.rightMargin: choice.wide ? 16 : 8
                Layout.bottomMargin: 10
                implicitHeight: card.implicitContentHeight + 20
                onClicked: choice.finish("ok", card.index)
                background: Rectangle {
                    radius: 8
                    color: card.pressed ? "#EEF2F8" : "white"
                    border.width: 1
                    border.color: "#324C7B"
                }
                contentItem: Column {
                    spacing: 2
                    Label {
                        width: parent.width
                        text: card.modelData.label
                        color: "#324C7B"
                        horizontalAlignment: Text.AlignHCenter
                        font.family: "K2D"
                        font.weight: Font.Medium
                        font.pixelSize: 16
                    }
                    Label {
                        width: parent.width
                        visible: (card.modelData.subLabel ?? "") !== ""
                        text: card.modelData.subLabel ?? ""
                        color: "#E6324C7B"
                        horizontalAlignment: Text.AlignHCenter
                        font.family: "K2D"
                        font.pixelSize: 12
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: choice.dialogArguments.footer ?? ""
            color: "#E6324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 12
        }
    }
}
