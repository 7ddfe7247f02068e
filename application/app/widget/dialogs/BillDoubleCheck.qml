import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The last question before a bill is issued, naming the activity the seller joins. Arguments:
// "question", "activityText", "joined", "cancelText", "confirmText", "landscape". "Confirm" answers true;
// every other way of closing answers nothing. A tap beside it leaves it open.
AppDialog {
    id: check
    readonly property var args: check.dialogArguments
    dismissOnOutside: false
    dismissOnBack: true
    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            objectName: "doubleCheckQuestion"
            Layout.fillWidth: true
            text: check.args.question ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        Label {
            objectName: "doubleCheckActivity"
            Layout.fillWidth: true
            text: check.args.activityText ?? ""
            color: check.args.joined === true ? "#2E7D32" : "#424242"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 15
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: check.args.cancelText ?? ""
            confirmText: check.args.confirmText ?? ""
            onCancelled: check.finish("cancel", false)
            onConfirmed: check.finish("ok", true)
        }
    }
}
