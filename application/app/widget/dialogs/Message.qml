import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantora

// A message with one button. Arguments: "title", "message". Answers true when confirmed.
AppDialog {
    id: message
    title: message.dialogArguments.title ?? ""
    width: Math.min(420, Overlay.overlay ? Overlay.overlay.width - 32 : 420)

    Label {
        objectName: "dialogMessage"
        width: parent.width
        text: message.dialogArguments.message ?? ""
        wrapMode: Text.Wrap
        font.pixelSize: 16
    }

    footer: DialogButtonBox {
        Button {
            objectName: "dialogOk"
            text: Localizations.local.txtOk
            flat: true
            onClicked: {
                message.answer = true
                message.close()
            }
        }
    }
}
