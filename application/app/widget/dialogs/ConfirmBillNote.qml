import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The note of a bill being issued. Arguments: "title", "label", "maxLength", "cancelText", "confirmText", "landscape". "ยืนยัน" answers
// the note as typed (the caller trims it); "ยกเลิก" and a tap beside it close it without an answer. The
// count of typed characters shows under the field. Half the screen wide in landscape, 90 % otherwise.
AppDialog {
    id: note
    readonly property var args: note.dialogArguments
    readonly property int maxLength: note.args.maxLength ?? 50
    dismissOnOutside: true
    dismissOnBack: true
    width: note.Overlay.overlay ? Math.round(note.Overlay.overlay.width * (note.landscape ? 0.5 : 0.9)) : 320
    Overlay.modal: Rectangle { color: "#33000000" }
    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            objectName: "confirmBillTitle"
            Layout.fillWidth: true
            text: note.args.title ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        Label {
            Layout.fillWidth: true
            text: note.args.label ?? ""
            color: "#324C7B"
            font.family: "K2D"
            font.pixelSize: 15
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: field.font.pixelSize * 1.5 * 3 + 16
            TextArea {
                id: field
                objectName: "confirmBillNote"
                padding: 8
                wrapMode: TextEdit.Wrap
                font.family: "K2D"
                font.pixelSize: 15
                background: Rectangle { radius: 8; border.width: 1; border.color: "#BDBDBD" }
                onTextChanged: {
                    const limited = SubmissionRules.limit(field.text, note.maxLength)
                    if (limited !== field.text) { field.text = limited; field.cursorPosition = limited.length }
                }
            }
        }
        Label {
            objectName: "confirmBillCounter"
            Layout.alignment: Qt.AlignRight
            text: field.text.length + "/" + note.maxLength
            color: "#9E9E9E"
            font.family: "K2D"
            font.pixelSize: 13
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: note.args.cancelText ?? ""
            confirmText: note.args.confirmText ?? ""
            onCancelled: note.dismiss("cancel")
            onConfirmed: note.finish("ok", field.text)
        }
    }
}
