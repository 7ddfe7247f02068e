import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The remark of a stock loss. Arguments: "title", "remark" (the text so far), "hint", "maxLength",
// "landscape". Both buttons answer {remark, confirmed}, so that a cancelled remark stays for the next try;
// a tap beside it closes it without an answer. Half the screen wide in landscape, the full width otherwise.
AppDialog {
    id: remarkDialog
    readonly property var args: remarkDialog.dialogArguments
    readonly property int maxLength: remarkDialog.args.maxLength ?? 50
    dismissOnOutside: true
    dismissOnBack: true
    width: remarkDialog.Overlay.overlay ? Math.round(remarkDialog.Overlay.overlay.width * (remarkDialog.landscape ? 0.5 : 0.92)) : 320
    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            objectName: "inventoryRemarkTitle"
            Layout.fillWidth: true
            text: remarkDialog.args.title ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        TextArea {
            id: remark
            objectName: "inventoryRemarkField"
            Layout.fillWidth: true
            Layout.preferredHeight: remark.font.pixelSize * 1.5 * 3 + 20
            text: remarkDialog.args.remark ?? ""
            placeholderText: remarkDialog.args.hint ?? ""
            wrapMode: TextEdit.Wrap
            font.family: "K2D"
            font.pixelSize: 15
            background: Rectangle { radius: 8; border.width: 1; border.color: "#BDBDBD" }
            onTextChanged: {
                if (remark.text.length > remarkDialog.maxLength) {
                    remark.text = remark.text.substring(0, remarkDialog.maxLength)
                    remark.cursorPosition = remark.text.length
                }
            }
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: Localizations.local.txtInventoryCancel
            confirmText: Localizations.local.txtInventoryConfirm
            onCancelled: remarkDialog.finish("cancel", {remark: remark.text, confirmed: false})
            onConfirmed: remarkDialog.finish("ok", {remark: remark.text, confirmed: true})
        }
    }
}
