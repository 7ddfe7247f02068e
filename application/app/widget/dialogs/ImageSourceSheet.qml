pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The two sources of a photo: answers "camera" or "library"; closing the sheet otherwise answers null.
// Arguments "cameraText" and "libraryText" name the entries in the caller's words.
ModalBottomSheet {
    id: sources

    ColumnLayout {
        width: parent.width
        spacing: 0
        Repeater {
            model: [
                {key: "camera", icon: "qrc:/Vantora/assets/images/camera_icon.svg", text: sources.dialogArguments.cameraText ?? Localizations.local.txtImageSourceCamera},
                {key: "library", icon: "qrc:/Vantora/assets/images/photo_library_icon.svg", text: sources.dialogArguments.libraryText ?? Localizations.local.txtImageSourceLibrary}
            ]
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "imageSource_" + row.modelData.key
                Layout.fillWidth: true
                implicitHeight: 56
                onClicked: sources.finish("ok", row.modelData.key)
                contentItem: RowLayout {
                    spacing: 16
                    Image {
                        Layout.leftMargin: 8
                        source: row.modelData.icon
                        sourceSize.width: 28
                        sourceSize.height: 28
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.text
                        color: "#324C7B"
                        font.family: "K2D"
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
