import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantora

// The base of every file in app/widget/dialogs/: the dialog host builds it with its id and arguments, it
// opens itself, and when it closes it hands `result` back to the awaiting controller and goes away.
// A dialog sets `answer` before it calls close(); closing without one answers null.
Dialog {
    id: dialog
    required property int dialogId
    required property var dialogArguments
    property var answer: null

    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: open()
    onClosed: {
        DialogHost.complete(dialog.dialogId, dialog.answer)
        dialog.destroy()
    }
}
