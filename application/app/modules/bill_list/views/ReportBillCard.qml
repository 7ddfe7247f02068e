pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One bill of the bill list: the pick box in merging mode, the weigh-type icon and time, the badges and
// customer, the code or upload state with the weight, the material pictures with the amount.
RowLayout {
    id: card
    required property ReportController controller
    property real unit: 1
    property int index: -1
    property bool offline: false
    property string icon
    property string timeText
    property string code
    property string customerName
    property bool member: false
    property string weightText
    property string amountText
    property bool sell: false
    property bool paid: false
    property bool qcWaiting: false
    property bool qcDone: false
    property var images: []
    property string uploadText
    spacing: 8
    CheckBox {
        id: box
        objectName: "reportPick" + card.index
        readonly property int revision: card.controller.merging.revision
        readonly property bool available: box.revision >= 0 && card.controller.isRowAvailable(card.index)
        visible: !card.offline && card.controller.merging.isMergingBillsModeEnabled
        enabled: box.available
        checkable: false
        checked: box.revision >= 0 && card.controller.isRowSelected(card.index)
        Layout.preferredWidth: 36
        Layout.preferredHeight: 36
        onClicked: card.controller.openRow(card.index)
        indicator: Rectangle {
            anchors.centerIn: parent
            width: 22
            height: 22
            radius: 4
            color: !box.available ? Qt.rgba(0.6, 0.6, 0.6, 0.25) : box.checked ? ThemeConfig.primary : "white"
            border.color: Qt.rgba(0.6, 0.6, 0.6, 0.4)
            Label {
                anchors.centerIn: parent
                visible: box.checked
                text: "✓"
                color: "white"
                font.pixelSize: 16
            }
        }
    }
    ColumnLayout {
        Layout.preferredWidth: 48 * card.unit
        spacing: 2
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 32 * card.unit
            Layout.preferredHeight: 32 * card.unit
            sourceSize.width: 32 * card.unit
            sourceSize.height: 32 * card.unit
            source: card.icon
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: card.timeText
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 12 * card.unit
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Image {
                visible: card.offline
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                sourceSize.width: 16
                sourceSize.height: 16
                source: "qrc:/Vantora/assets/images/wifi_icon.svg"
            }
            BillBadge {
                visible: !card.offline || card.sell
                kind: card.sell ? "sell" : "buy"
                text: card.offline ? Localizations.local.txtReportSellThai
                    : card.sell ? Localizations.local.txtReportTypeSell : Localizations.local.txtReportTypeBuy
                fontSize: 12 * card.unit
            }
            BillBadge {
                visible: card.paid
                kind: "paid"
                text: Localizations.local.txtReportPaid
                fontSize: 12 * card.unit
            }
            BillBadge {
                objectName: "reportQcWaiting" + card.index
                visible: card.qcWaiting
                kind: "qcWaiting"
                text: Localizations.local.txtReportQcWaiting
                fontSize: 12 * card.unit
            }
            BillBadge {
                visible: card.qcDone
                kind: "qcDone"
                text: Localizations.local.txtReportQcDone
                fontSize: 12 * card.unit
            }
            Label {
                objectName: "reportCustomer" + card.index
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: card.customerName
                color: ThemeConfig.primary
                font.bold: card.offline
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14 * card.unit
            }
            Image {
                visible: card.member
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                sourceSize.width: 18
                sourceSize.height: 18
                source: "qrc:/Vantora/assets/images/moravel_icon.svg"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "reportCode" + card.index
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: card.offline ? card.uploadText : card.code
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13 * card.unit
            }
            Label {
                objectName: "reportWeight" + card.index
                text: card.weightText
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13 * card.unit
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Row {
                Layout.fillWidth: true
                spacing: 4
                clip: true
                Repeater {
                    model: card.images
                    delegate: Rectangle {
                        required property string modelData
                        width: 22 * card.unit
                        height: 22 * card.unit
                        radius: width / 2
                        color: "white"
                        border.width: 1
                        border.color: ThemeConfig.primary
                        clip: true
                        Image {
                            anchors.fill: parent
                            anchors.margins: 2
                            sourceSize.width: parent.width * 2
                            sourceSize.height: parent.height * 2
                            fillMode: Image.PreserveAspectCrop
                            source: parent.modelData
                        }
                    }
                }
            }
            Label {
                objectName: "reportAmount" + card.index
                text: card.amountText
                color: ThemeConfig.primary
                font.bold: true
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14 * card.unit
            }
        }
    }
}
