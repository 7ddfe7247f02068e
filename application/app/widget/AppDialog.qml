import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantora

// The base of every file in app/widget/dialogs/: the dialog host builds it with its id and arguments, it
// opens itself, and when it closes it hands `answer` and the reason for closing back to the awaiting
// controller and goes away. A dialog closes through finish(reason, answer) or dismiss(reason); the reasons
// are "ok", "cancel", "close" (the close icon), "outside", "back" (Escape) and "other" (closed by code).
Dialog {
    id: dialog
    required property int dialogId
    required property var dialogArguments
    property var answer: null
    property string reason: ""
    // Whether a tap outside or the back action (Escape) closes the dialog.
    property bool dismissOnOutside: false
    property bool dismissOnBack: true
    // The width rule: half the screen while the counter uses the landscape layout, else the full width.
    property bool landscape: dialogArguments.landscape === true

    function finish(why: string, value: var) {
        dialog.reason = why
        dialog.answer = value === undefined ? null : value
        dialog.close()
    }
    function dismiss(why: string) {
        dialog.finish(why, null)
    }
    function isTop(): bool {
        return dialog.opened && DialogHost.topDialogId() === dialog.dialogId
    }

    anchors.centerIn: Overlay.overlay
    width: Overlay.overlay ? Math.round(Overlay.overlay.width * (dialog.landscape ? 0.5 : 1)) : 360
    modal: true
    padding: 20
    // Drawn here rather than by the style's elevation layer, which renders nothing on some GL stacks;
    // the shop's colours, as the root view sets them.
    Material.accent: "#324C7B"
    background: Rectangle {
        color: "white"
        radius: 12
    }
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }
    enter: Transition {
        NumberAnimation { property: "scale"; from: 0.7; to: 1.0; duration: 300; easing.type: Easing.OutBack }
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 300 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 120 }
    }
    // Outside taps are handled here, so the reason is known; Escape is the popup's own, and a close
    // that set no reason is that one.
    closePolicy: dialog.dismissOnBack ? Popup.CloseOnEscape : Popup.NoAutoClose
    Connections {
        target: dialog.Overlay.overlay
        function onPressed() {
            if (dialog.dismissOnOutside && dialog.isTop() && !DialogHost.lastPressInside(dialog.background))
                dialog.dismiss("outside")
        }
    }
    Connections {
        target: DialogHost
        function onCloseRequested(id: int) {
            if (id === dialog.dialogId)
                dialog.dismiss("other")
        }
    }
    Component.onCompleted: open()
    onClosed: {
        DialogHost.complete(dialog.dialogId, dialog.answer, dialog.reason === "" ? "back" : dialog.reason)
        dialog.destroy()
    }
}
