pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The confirmation of a withdrawal, shown before its slip is printed. Arguments: "controller" (the member
// system's), "customerName", "refText" ("ref : WD000123"), "amountText" ("12500.00 บาท"), "signature" (a
// data URL, empty without one), "landscape". "พิมพ์" asks the controller for the printer and prints; the
// dialog stays open while it prints (a veil covers it) and after. "ปิด", a tap outside or Escape close it.
AppDialog {
    id: slip
    readonly property DepositController controller: slip.dialogArguments.controller ?? null
    readonly property bool printing: slip.controller !== null && slip.controller.isPrinting
    readonly property string signature: slip.dialogArguments.signature ?? ""

    width: 320
    dismissOnOutside: !slip.printing
    dismissOnBack: !slip.printing

    component Row2: RowLayout {
        id: row
        property string label
        property string value
        property string valueName
        Layout.fillWidth: true
        spacing: 8
        Label {
            text: row.label
            color: "#8A8A8A"
            font.family: "K2D"
            font.pixelSize: 14
        }
        Label {
            objectName: row.valueName
            Layout.fillWidth: true
            text: row.value
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.DemiBold
            font.pixelSize: 15
        }
    }

    Item {
        width: parent.width
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 8

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/Vantora/assets/images/deposit_pig.svg"
                sourceSize.width: 48
                sourceSize.height: 48
                fillMode: Image.PreserveAspectFit
            }
            Label {
                objectName: "slipTitle"
                Layout.fillWidth: true
                text: "ใบยืนยันการถอน"
                horizontalAlignment: Text.AlignHCenter
                color: "#324C7B"
                font.family: "K2D"
                font.weight: Font.Bold
                font.pixelSize: 18
            }
            Label {
                objectName: "slipRef"
                Layout.fillWidth: true
                text: slip.dialogArguments.refText ?? ""
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                color: "#8A8A8A"
                font.family: "K2D"
                font.pixelSize: 12
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#E3E3E3"
            }
            Row2 {
                label: "สมาชิก"
                value: slip.dialogArguments.customerName ?? "-"
                valueName: "slipMember"
            }
            Row2 {
                label: "ยอดถอน"
                value: slip.dialogArguments.amountText ?? ""
                valueName: "slipAmount"
            }
            Label {
                visible: slip.signature !== ""
                text: "ลายเซ็น"
                color: "#8A8A8A"
                font.family: "K2D"
                font.pixelSize: 12
            }
            Rectangle {
                objectName: "slipSignature"
                visible: slip.signature !== ""
                Layout.fillWidth: true
                implicitHeight: 80
                radius: 6
                border.width: 1
                border.color: "#C9C9C9"
                Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    source: slip.signature
                    fillMode: Image.PreserveAspectFit
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 10
                AppRoundButton {
                    objectName: "slipClose"
                    Layout.fillWidth: true
                    style: "grey"
                    text: "ปิด"
                    enabled: !slip.printing
                    onClicked: slip.finish("close", null)
                }
                AppRoundButton {
                    objectName: "slipPrint"
                    Layout.fillWidth: true
                    text: "พิมพ์"
                    enabled: !slip.printing
                    onClicked: if (slip.controller) slip.controller.printSlipOnScreen()
                }
            }
        }

        // The print runs: nothing in the dialog can be pressed meanwhile.
        Rectangle {
            objectName: "slipPrinting"
            anchors.fill: parent
            visible: slip.printing
            color: "#B3FFFFFF"
            LoadingWidget {
                anchors.centerIn: parent
                size: 40
            }
            MouseArea {
                anchors.fill: parent
            }
        }
    }
}
