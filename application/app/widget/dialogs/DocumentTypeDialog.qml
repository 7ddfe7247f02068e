pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The choice of a document kind. Arguments: "title", "choices" ([{label, subLabel}]), "landscape". A tile
// answers its index; a tap outside the dialog chooses nothing.
AppDialog {
    id: dialog
    dismissOnOutside: true
    dismissOnBack: true
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 48, dialog.landscape ? 560 : 420) : 300
    padding: 20
    background: Rectangle {
        color: "white"
        radius: 12
    }
    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "documentTypeTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.dialogArguments.title ?? ""
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Repeater {
            model: dialog.dialogArguments.choices ?? []
            delegate: DocumentButton {
                required property var modelData
                required property int index
                objectName: "documentTypeChoice" + index
                Layout.fillWidth: true
                label: modelData.label
                subLabel: modelData.subLabel ?? ""
                landscape: dialog.landscape
                onClicked: dialog.finish("ok", index)
            }
        }
    }
}
