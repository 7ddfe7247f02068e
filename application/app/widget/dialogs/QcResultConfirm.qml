import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The result of a line's quality check, asked once more before it is saved: the result on its colour and
// "ยกเลิก" / "ยืนยัน". Argument "result": "APPROVE", "OBSERVE" or "REJECT". "ยืนยัน" answers true; a tap
// outside does not close it.
AppDialog {
    id: qcConfirm
    readonly property string outcome: qcConfirm.dialogArguments.result ?? "APPROVE"
    readonly property color boxColor: qcConfirm.outcome === "REJECT" ? "#FF6C6C"
                                      : qcConfirm.outcome === "OBSERVE" ? "#FAE705" : "#2FA45B"
    dismissOnOutside: false
    dismissOnBack: true
    padding: 20
    width: Overlay.overlay ? (qcConfirm.landscape ? Math.round(Overlay.overlay.width / 3) : Math.min(Overlay.overlay.width - 48, 420)) : 320
    background: Rectangle {
        color: "white"
        radius: 12
    }
    ColumnLayout {
        width: parent.width
        spacing: 16
        Label {
            objectName: "qcConfirmTitle"
            Layout.fillWidth: true
            text: Localizations.local.txtQcResultTitle
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.DemiBold
            font.pixelSize: 18
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: 8
            color: qcConfirm.boxColor
            Label {
                objectName: "qcConfirmResult"
                anchors.fill: parent
                anchors.margins: 8
                text: qcConfirm.outcome === "REJECT" ? Localizations.local.txtQcFail
                      : qcConfirm.outcome === "OBSERVE" ? Localizations.local.txtQcObserve : Localizations.local.txtQcPass
                color: qcConfirm.outcome === "OBSERVE" ? "#324C7B" : "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.family: "K2D"
                font.weight: Font.DemiBold
                font.pixelSize: 18
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppRoundButton {
                objectName: "dialogCancel"
                Layout.fillWidth: true
                style: "outline"
                radius: 25
                text: Localizations.local.txtCancelThai
                onClicked: qcConfirm.finish("cancel", false)
            }
            AppRoundButton {
                objectName: "dialogOk"
                Layout.fillWidth: true
                radius: 25
                text: Localizations.local.txtOkThaiConfirm
                onClicked: qcConfirm.finish("ok", true)
            }
        }
    }
}
