import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The camera permission was refused: "เปิดการตั้งค่า" answers "openSettings" (the caller opens the system's
// settings page); "ยกเลิก" and a tap outside close it without an answer.
AppDialog {
    id: settings
    dismissOnOutside: true
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 48, 420) : 320

    ColumnLayout {
        width: parent.width
        spacing: 12
        Text {
            objectName: "cameraPermissionTitle"
            Layout.fillWidth: true
            text: Localizations.local.txtCameraPermissionTitle
            color: "#324C7B"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 18
        }
        Text {
            objectName: "cameraPermissionMessage"
            Layout.fillWidth: true
            text: Localizations.local.txtCameraPermissionMessageFirst + "\n" + Localizations.local.txtCameraPermissionMessageSecond
            color: "#324C7B"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 15
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "cameraPermissionCancel"
                flat: true
                text: Localizations.local.txtCameraPermissionCancel
                font.family: "K2D"
                onClicked: settings.dismiss("cancel")
            }
            Button {
                objectName: "cameraPermissionOpenSettings"
                flat: true
                text: Localizations.local.txtCameraPermissionOpenSettings
                font.family: "K2D"
                onClicked: settings.finish("ok", "openSettings")
            }
        }
    }
}
