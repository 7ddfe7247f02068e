import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The standard dialog frame. Arguments (all optional):
//   "kind"          the animated header: "info", "warning", "error", "success", "question"; none without
//   "title", "titleColor", "message", "centred" (centres the texts), "icon" ("cloudOff", "wifiOff")
//   "okText"        the OK button (primary fill; "okColor" another fill); absent: the localised OK; empty:
//                   no OK button
//   "cancelText"    a cancel button left of OK (grey; "cancelStyle": "outline" draws it white with a
//                   primary border); absent: none
//   "showClose"     the close icon in the corner
//   "dismissOnOutside" (default false), "dismissOnBack" (default true), "landscape" (the width rule)
// Answers true for OK; every other way of closing answers null, with its reason.
AppDialog {
    id: message
    readonly property var args: message.dialogArguments
    readonly property string okText: message.args.okText ?? Localizations.local.txtOk
    readonly property string cancelText: message.args.cancelText ?? ""
    readonly property bool centred: message.args.centred === true || message.args.kind !== undefined && message.args.kind !== ""

    dismissOnOutside: message.args.dismissOnOutside === true
    dismissOnBack: message.args.dismissOnBack !== false

    contentItem: ColumnLayout {
        spacing: 12

        CloseIcon {
            objectName: "dialogClose"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: -12
            Layout.rightMargin: -12
            visible: message.args.showClose === true
            onClicked: message.dismiss("close")
        }

        DialogHeader {
            objectName: "dialogHeader"
            Layout.alignment: Qt.AlignHCenter
            kind: message.args.kind ?? ""
        }
        StatusIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: message.args.icon !== undefined
            icon: message.args.icon ?? ""
        }
        Label {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            visible: text !== ""
            text: message.args.title ?? ""
            color: message.args.titleColor ?? "#324C7B"
            wrapMode: Text.Wrap
            horizontalAlignment: message.centred ? Text.AlignHCenter : Text.AlignLeft
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Label {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: message.args.message ?? ""
            color: "#324C7B"
            wrapMode: Text.Wrap
            horizontalAlignment: message.centred ? Text.AlignHCenter : Text.AlignLeft
            font.family: "K2D"
            font.pixelSize: 15
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            visible: message.okText !== "" || message.cancelText !== ""

            AppRoundButton {
                objectName: "dialogCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: message.cancelText !== ""
                text: message.cancelText
                style: message.args.cancelStyle === "outline" ? "outline" : "grey"
                onClicked: message.dismiss("cancel")
            }
            AppRoundButton {
                objectName: "dialogOk"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: message.okText !== ""
                text: message.okText
                fillColor: message.args.okColor ?? "#324C7B"
                onClicked: message.finish("ok", true)
            }
        }
    }
}
