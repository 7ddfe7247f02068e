import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The reason of a QC request. Arguments: "title", "remarks", "reason", "maxLength", "cancelText",
// "confirmText", "landscape", and optionally "detail" and "hint" (lines under the title). "ยืนยัน" answers {reason}; "ยกเลิก" closes with the reason "cancel"; a tap
// beside it closes it without an answer. Half the screen wide in landscape, 90 % otherwise.
AppDialog {
    id: qc
    readonly property var args: qc.dialogArguments
    readonly property int maxLength: qc.args.maxLength ?? 255
    dismissOnOutside: true
    dismissOnBack: true
    width: qc.Overlay.overlay ? Math.round(qc.Overlay.overlay.width * (qc.landscape ? 0.5 : 0.9)) : 320
    Overlay.modal: Rectangle { color: "#33000000" }
    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            objectName: "qcReasonTitle"
            Layout.fillWidth: true
            text: qc.args.title ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        Label {
            objectName: "qcReasonDetail"
            Layout.fillWidth: true
            visible: text.length > 0
            text: qc.args.detail ?? ""
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 15
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: qc.args.hint ?? ""
            color: "#757575"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 13
        }
        RemarkChips {
            Layout.fillWidth: true
            remarks: qc.args.remarks ?? []
            text: reason.text
            maxLength: qc.maxLength
            onAppended: (text) => { reason.text = text; reason.cursorPosition = text.length }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: reason.font.pixelSize * 1.5 * 4 + 16
            TextArea {
                id: reason
                objectName: "qcReasonField"
                text: qc.args.reason ?? ""
                wrapMode: TextEdit.Wrap
                font.family: "K2D"
                font.pixelSize: 15
                background: Rectangle { radius: 8; border.width: 1; border.color: "#BDBDBD" }
                onTextChanged: {
                    const limited = SubmissionRules.limit(reason.text, qc.maxLength)
                    if (limited !== reason.text) { reason.text = limited; reason.cursorPosition = limited.length }
                }
            }
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: qc.args.cancelText ?? ""
            confirmText: qc.args.confirmText ?? ""
            onCancelled: qc.dismiss("cancel")
            onConfirmed: qc.finish("ok", {reason: reason.text})
        }
    }
}
