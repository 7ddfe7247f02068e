import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The receipt of a tax invoice. Arguments: "date" (the receipt's day as shown), "landscape". The date field
// answers {action: "pick"}, "ยืนยัน" {action: "confirm"}; "กลับ" and a tap outside answer nothing.
AppDialog {
    id: dialog
    dismissOnOutside: true
    dismissOnBack: true
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 48, dialog.landscape ? 520 : 400) : 320
    padding: 20
    background: Rectangle { color: "white"; radius: 16 }
    contentItem: ColumnLayout {
        spacing: 14
        Label {
            objectName: "receiptTitle"
            Layout.alignment: Qt.AlignHCenter
            text: "ออกใบเสร็จรับเงิน"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Rectangle {
            objectName: "receiptDate"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            radius: 8
            border.color: ThemeConfig.fieldBorder
            Label {
                anchors.centerIn: parent
                text: dialog.dialogArguments.date ?? ""
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/Vantora/assets/images/calendar_ic.svg"
                sourceSize.width: 20
                sourceSize.height: 20
            }
            MouseArea {
                anchors.fill: parent
                onClicked: dialog.finish("ok", {action: "pick"})
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: " หากคุณออกใบเสร็จรับเงินแล้ว\nจะไม่สามารถยกเลิก ใบแจ้งหนี้/ใบกำกับภาษี ได้"
            color: ThemeConfig.documentRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "dialogCancel"
                Layout.fillWidth: true
                text: "กลับ"
                font.family: ThemeConfig.fontFamily
                contentItem: Label {
                    text: "กลับ"
                    horizontalAlignment: Text.AlignHCenter
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
                background: Rectangle { radius: 20; color: "white"; border.color: ThemeConfig.primary; border.width: 1.5 }
                onClicked: dialog.dismiss("cancel")
            }
            Button {
                objectName: "dialogOk"
                Layout.fillWidth: true
                text: "ยืนยัน"
                contentItem: Label {
                    text: "ยืนยัน"
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
                background: Rectangle { radius: 20; color: ThemeConfig.primary }
                onClicked: dialog.finish("ok", {action: "confirm"})
            }
        }
    }
}
