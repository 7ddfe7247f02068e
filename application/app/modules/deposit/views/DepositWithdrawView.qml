pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-withdraw": a staff withdrawal for one member; the amount, the withdrawer's signature, a note.
ScreenPage {
    id: page
    required property WithdrawFormController controller
    readonly property var texts: page.controller.texts
    title: page.texts.title
    landscape: page.controller.landscape

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            y: 16
            width: Math.min(page.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Label {
                objectName: "withdrawName"
                Layout.fillWidth: true
                text: page.controller.name
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 20
                wrapMode: Text.Wrap
            }
            RowLayout {
                Label {
                    text: page.texts.balance
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
                Label {
                    objectName: "withdrawFormBalance"
                    text: page.controller.balanceText
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 15
                }
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: page.controller.loadingSetting
                running: visible
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: !page.controller.loadingSetting
                spacing: 6
                Label {
                    text: page.texts.amount
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
                XTextFormField {
                    id: amount
                    objectName: "withdrawAmount"
                    Layout.fillWidth: true
                    inputType: InputRules.Number
                    maxLength: 13
                    suffixText: page.texts.unit
                    onEdited: (text) => {
                        if (!page.controller.acceptAmount(text)) {
                            amount.text = page.controller.amountText
                            amount.input.previous = page.controller.amountText
                        }
                    }
                }
                Label {
                    objectName: "withdrawMinHint"
                    Layout.fillWidth: true
                    visible: page.controller.minHint.length > 0
                    text: page.controller.minHint
                    color: page.controller.minHintWarns ? ThemeConfig.red700 : ThemeConfig.grey600
                    wrapMode: Text.Wrap
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
                Label {
                    objectName: "withdrawExceeds"
                    visible: page.controller.exceeds
                    text: page.texts.exceeds
                    color: ThemeConfig.red700
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
            Label {
                text: page.texts.signature
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 180
                radius: 8
                color: ThemeConfig.pageBackground
                border.width: 1
                border.color: ThemeConfig.grey300
                SignaturePad {
                    objectName: "withdrawSignature"
                    anchors.fill: parent
                    anchors.margins: 1
                    drawing: page.controller.drawing
                }
            }
            Button {
                objectName: "withdrawClearSignature"
                Layout.alignment: Qt.AlignRight
                flat: true
                text: page.texts.clear
                font.family: ThemeConfig.fontFamily
                onClicked: page.controller.clearSignature()
            }
            Label {
                text: page.texts.note
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            XTextFormField {
                objectName: "withdrawNote"
                Layout.fillWidth: true
                onEdited: (text) => page.controller.note = text
            }
            Button {
                objectName: "withdrawSubmit"
                Layout.fillWidth: true
                Layout.topMargin: 8
                highlighted: true
                enabled: page.controller.canSubmit
                text: page.texts.submit
                font.family: ThemeConfig.fontFamily
                onClicked: page.controller.submit()
            }
        }
    }
}
