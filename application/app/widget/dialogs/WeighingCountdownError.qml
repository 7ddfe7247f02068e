import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The weight moved during the countdown: nothing was saved. The close icon, a tap outside or Escape
// close it. Arguments: "title", "message", "landscape".
AppDialog {
    id: failure
    dismissOnOutside: true
    dismissOnBack: true

    ColumnLayout {
        width: parent.width
        spacing: 10
        CloseIcon {
            objectName: "dialogClose"
            Layout.alignment: Qt.AlignRight
            onClicked: failure.dismiss("close")
        }
        Label {
            Layout.fillWidth: true
            text: failure.dialogArguments.title ?? ""
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            font.weight: Font.Medium
            color: "#FF6C6C"
        }
        Label {
            Layout.fillWidth: true
            text: failure.dialogArguments.message ?? ""
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            color: "#FF6C6C"
        }
        Label {
            objectName: "countdownErrorIcon"
            Layout.alignment: Qt.AlignHCenter
            text: "📋!"
            font.pixelSize: 64
            color: "#FF6C6C"
        }
    }
}
