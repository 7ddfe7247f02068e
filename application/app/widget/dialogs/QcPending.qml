import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The bill waits for a quality check. Arguments: "message", "detail", "okText", "continueText",
// "showContinue", "landscape". "ตกลง" answers "ok", "ตกลง + ชั่งต่อเนื่อง" answers "continue". Neither a
// tap beside it nor Escape closes it.
AppDialog {
    id: pending
    readonly property var args: pending.dialogArguments
    dismissOnOutside: false
    dismissOnBack: false
    width: pending.Overlay.overlay ? (pending.landscape ? Math.round(pending.Overlay.overlay.width / 2) : pending.Overlay.overlay.width - 48) : 320
    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            objectName: "qcPendingMessage"
            Layout.fillWidth: true
            text: (pending.args.message ?? "") + "\n" + (pending.args.detail ?? "")
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 16
        }
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 120
            Layout.preferredHeight: 120
            source: "qrc:/Vantora/assets/images/qc.svg"
            fillMode: Image.PreserveAspectFit
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppRoundButton {
                objectName: "qcPendingContinue"
                visible: pending.args.showContinue === true
                Layout.fillWidth: true
                style: "outline"
                text: pending.args.continueText ?? ""
                onClicked: pending.finish("ok", "continue")
            }
            AppRoundButton {
                objectName: "qcPendingOk"
                Layout.fillWidth: true
                text: pending.args.okText ?? ""
                onClicked: pending.finish("ok", "ok")
            }
        }
    }
}
