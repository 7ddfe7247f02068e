import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A two-button confirmation. Arguments: "title", "message", "cancelLabel", "confirmLabel", "confirmColor",
// "landscape", "keepOnOutside" (a tap outside does not close it); "watermarkChoice" shows the watermark question instead of the title and message, and with
// "hasWatermark" the radios start from "watermark" and write into the answer (without it they stay on
// "ไม่ใส่ลายน้ำ"). Confirm answers {confirmed: true, watermark}; cancel answers {confirmed: false, watermark}.
AppDialog {
    id: confirm
    readonly property var args: confirm.dialogArguments
    readonly property bool watermarkChoice: confirm.args.watermarkChoice === true
    readonly property bool hasWatermark: confirm.args.hasWatermark === true
    readonly property string titleText: confirm.watermarkChoice ? "" : (confirm.args.title ?? "")
    readonly property string messageText: confirm.args.message ?? ""
    readonly property bool both: (confirm.args.title ?? "") !== "" && confirm.messageText !== ""
    readonly property bool wide: Overlay.overlay ? Overlay.overlay.width > 600 : false
    property bool watermark: confirm.hasWatermark && confirm.args.watermark === true
    dismissOnOutside: confirm.args.keepOnOutside !== true
    dismissOnBack: true
    padding: 16
    width: Overlay.overlay ? (confirm.landscape ? Math.round(Overlay.overlay.width / 2) : Math.min(Overlay.overlay.width - 48, 560)) : 320
    background: Rectangle {
        color: "white"
        radius: 8
    }

    function answerWith(confirmed: bool): var {
        return {confirmed: confirmed, watermark: confirm.hasWatermark ? confirm.watermark : null}
    }
    function choose(value: bool) {
        if (confirm.hasWatermark)
            confirm.watermark = value
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        Item { implicitHeight: (confirm.args.title ?? "") === "" || confirm.messageText === "" ? 5 : 0 }
        Label {
            objectName: "confirmTitle"
            visible: confirm.titleText !== ""
            Layout.fillWidth: true
            text: confirm.titleText
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        Item { implicitHeight: confirm.both ? 12 : 0 }
        Label {
            objectName: "confirmMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: confirm.watermarkChoice ? "" : confirm.messageText
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 16
        }
        Item { implicitHeight: confirm.both ? 20 : 15 }
        ColumnLayout {
            visible: confirm.watermarkChoice
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: Localizations.local.txtWatermarkQuestion
                color: "#324C7B"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: "K2D"
                font.pixelSize: 16
            }
            RadioButton {
                objectName: "watermarkOn"
                text: Localizations.local.txtWatermarkOn
                checked: confirm.watermark
                autoExclusive: false
                leftPadding: 0
                onClicked: { confirm.choose(true); checked = Qt.binding(() => confirm.watermark) }
            }
            RadioButton {
                objectName: "watermarkOff"
                text: Localizations.local.txtWatermarkOff
                checked: !confirm.watermark
                autoExclusive: false
                leftPadding: 0
                onClicked: { confirm.choose(false); checked = Qt.binding(() => !confirm.watermark) }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true }
            AppRoundButton {
                objectName: "dialogCancel"
                style: "outline"
                radius: 25
                leftPadding: confirm.landscape ? 20 : 24
                rightPadding: confirm.landscape ? 20 : 24
                fontSize: confirm.landscape ? 8 * 1.6 : confirm.wide ? 10 * 1.6 : 15
                text: confirm.args.cancelLabel ?? Localizations.local.txtCancelThai
                onClicked: confirm.finish("cancel", confirm.answerWith(false))
            }
            Item { Layout.fillWidth: true }
            AppRoundButton {
                objectName: "dialogOk"
                radius: 25
                fillColor: confirm.args.confirmColor ?? "#324C7B"
                leftPadding: confirm.landscape ? 20 : 24
                rightPadding: confirm.landscape ? 20 : 24
                fontSize: confirm.landscape ? 8 * 1.6 : confirm.wide ? 10 * 1.6 : 15
                text: confirm.args.confirmLabel ?? Localizations.local.txtOkThaiConfirm
                onClicked: confirm.finish("ok", confirm.answerWith(true))
            }
            Item { Layout.fillWidth: true }
        }
    }
}
