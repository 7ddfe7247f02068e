pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/report-merging-payment": what is paid, the methods to tick and split, how the receipts print, and
// Confirm fixed under the scrolling area. Every rule is the controller's.
Page {
    id: page
    required property MergingBillController controller

    readonly property color primary: ThemeConfig.primary
    readonly property bool landscape: page.controller.isLandscapeImageEnabled
    readonly property PaymentSelection selection: page.controller.selection

    background: Rectangle { color: ThemeConfig.settingsBackground }

    header: ToolBar {
        height: page.landscape ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtMergingPaymentTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    component Heading: Label {
        Layout.fillWidth: true
        color: page.primary
        wrapMode: Text.Wrap
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 16
        font.bold: true
    }

    component PrintOption: Rectangle {
        id: option
        required property int value
        required property string title
        required property string subtitle
        required property string icon
        objectName: "printOption" + option.value
        Layout.fillWidth: true
        implicitHeight: optionRow.implicitHeight + 20
        radius: 10
        color: "white"
        border.width: 1
        border.color: page.controller.selectedPrintingMethod === option.value ? page.primary : ThemeConfig.frameGrey
        TapHandler {
            onTapped: page.controller.setSelectedPrintingMethod(option.value)
        }
        RowLayout {
            id: optionRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Image {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                source: option.icon
                sourceSize.width: 72
                sourceSize.height: 72
                fillMode: Image.PreserveAspectFit
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: option.title
                    color: page.primary
                    wrapMode: Text.Wrap
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    text: option.subtitle
                    color: ThemeConfig.grey600
                    wrapMode: Text.Wrap
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
            RadioButton {
                objectName: "printRadio" + option.value
                checkable: false
                checked: page.controller.selectedPrintingMethod === option.value
                onClicked: page.controller.setSelectedPrintingMethod(option.value)
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "mergingScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: confirmBar.top
        visible: !page.controller.isLoading
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(scroller.width - 32, 760)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 12

            // What is paid: one row per bill code, then the total.
            Rectangle {
                objectName: "summaryCard"
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + 24
                radius: 10
                color: "white"
                ColumnLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 6
                    Label {
                        Layout.fillWidth: true
                        text: Localizations.local.txtMergingPaymentSummaryTitle
                        color: page.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: Localizations.local.txtMergingPaymentBillList
                            color: ThemeConfig.grey600
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                        Label {
                            text: Localizations.local.txtMergingPaymentAmount
                            color: ThemeConfig.grey600
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                    }
                    Repeater {
                        model: page.controller.billRows
                        delegate: RowLayout {
                            id: billRow
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            Label {
                                objectName: "billCode" + billRow.index
                                Layout.fillWidth: true
                                text: billRow.modelData.code
                                color: ThemeConfig.textColor
                                elide: Text.ElideRight
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                            }
                            Label {
                                objectName: "billAmount" + billRow.index
                                text: billRow.modelData.amount
                                color: ThemeConfig.textColor
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                                font.bold: true
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeConfig.divider
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: Localizations.local.txtMergingPaymentTotal
                            color: page.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Label {
                            objectName: "mergingTotal"
                            text: page.controller.totalText
                            color: page.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 16
                            font.bold: true
                            font.underline: true
                        }
                    }
                }
            }

            Heading {
                text: Localizations.local.txtMergingPaymentSelectType
            }

            Repeater {
                // By count, so that a card keeps its field (and its focus) while the amounts change.
                model: page.selection ? page.selection.rows.length : 0
                delegate: Rectangle {
                    id: card
                    required property int index
                    readonly property var entry: page.selection.rows[card.index]
                    readonly property bool open: card.entry.ticked === true
                    objectName: "mergingMethod" + card.index
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 20
                    radius: 10
                    color: "white"
                    border.width: 1
                    border.color: card.open ? page.primary : ThemeConfig.frameGrey
                    ColumnLayout {
                        id: cardColumn
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            CheckBox {
                                objectName: "mergingTick" + card.index
                                // The tick follows the controller; a tap only asks for the change.
                                checkable: false
                                checked: card.entry.ticked
                                enabled: !card.entry.locked
                                onClicked: page.selection.toggle(card.index)
                            }
                            Image {
                                Layout.preferredWidth: 32
                                Layout.preferredHeight: 32
                                source: card.entry.icon
                                sourceSize.width: 64
                                sourceSize.height: 64
                                fillMode: Image.PreserveAspectFit
                                opacity: card.entry.locked ? 0.4 : 1
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "mergingTitle" + card.index
                                    Layout.fillWidth: true
                                    text: card.entry.title
                                    color: card.entry.locked ? ThemeConfig.grey500 : page.primary
                                    wrapMode: Text.Wrap
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 15
                                }
                                Label {
                                    objectName: "mergingLockReason" + card.index
                                    Layout.fillWidth: true
                                    visible: card.entry.locked
                                    text: card.entry.lockReason
                                    color: ThemeConfig.alertRed
                                    wrapMode: Text.Wrap
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 12
                                }
                            }
                        }
                        // The amount of a ticked method, under its name.
                        ColumnLayout {
                            Layout.alignment: Qt.AlignRight
                            visible: card.open
                            spacing: 2
                            CashDrawerBalanceHint {
                                Layout.alignment: Qt.AlignRight
                                visible: card.entry.cash && page.selection.cashDrawerBalance !== undefined
                                         && page.selection.cashDrawerBalance !== null
                                balance: page.selection.cashDrawerBalance
                                typed: amountField.text
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignRight
                                spacing: 4
                                RoundButton {
                                    objectName: "mergingMinus" + card.index
                                    visible: page.selection.showsStepButtons
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    text: "−"
                                    flat: true
                                    onClicked: { amountField.focus = false; page.selection.step(card.index, false) }
                                }
                                TextField {
                                    id: amountField
                                    objectName: "mergingAmount" + card.index
                                    Layout.preferredWidth: page.landscape ? 160 : 130
                                    text: card.entry.fieldText
                                    horizontalAlignment: Text.AlignHCenter
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    validator: RegularExpressionValidator { regularExpression: /[0-9,]*\.?[0-9]*/ }
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 15
                                    onTextEdited: page.selection.typeAmount(card.index, amountField.text)
                                    onActiveFocusChanged: {
                                        page.selection.setFocused(amountField.activeFocus ? card.index : -1)
                                        if (amountField.activeFocus) amountField.selectAll()
                                    }
                                }
                                RoundButton {
                                    objectName: "mergingPlus" + card.index
                                    visible: page.selection.showsStepButtons
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    text: "+"
                                    flat: true
                                    onClicked: { amountField.focus = false; page.selection.step(card.index, true) }
                                }
                            }
                        }
                    }
                }
            }

            // No method offered at this computer: the way to the payment settings.
            Rectangle {
                objectName: "mergingEmpty"
                visible: !page.controller.hasPaymentMethods
                Layout.fillWidth: true
                implicitHeight: emptyColumn.implicitHeight + 24
                radius: 10
                color: "white"
                ColumnLayout {
                    id: emptyColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: Localizations.local.txtMergingPaymentNotEnabled
                        color: ThemeConfig.grey600
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 15
                    }
                    Button {
                        objectName: "mergingGoToSettings"
                        Layout.alignment: Qt.AlignHCenter
                        text: Localizations.local.txtMergingPaymentGoToSettings
                        font.family: ThemeConfig.fontFamily
                        Material.background: page.primary
                        Material.foreground: "white"
                        onClicked: page.controller.openPaymentSettings()
                    }
                }
            }

            Heading {
                text: Localizations.local.txtMergingPaymentSelectPrint
            }
            PrintOption {
                value: 0
                title: Localizations.local.txtMergingPaymentPrintFull
                subtitle: Localizations.local.txtMergingPaymentPrintFullHint
                icon: "qrc:/Vantora/assets/images/payment_whole_bill_icon.svg"
            }
            PrintOption {
                value: 1
                title: Localizations.local.txtMergingPaymentPrintSlip
                subtitle: Localizations.local.txtMergingPaymentPrintSlipHint
                icon: "qrc:/Vantora/assets/images/payment_bill_icon.svg"
            }
            PrintOption {
                value: 2
                title: Localizations.local.txtMergingPaymentPrintMerged
                subtitle: Localizations.local.txtMergingPaymentPrintMergedHint
                icon: "qrc:/Vantora/assets/images/payment_whole_bill_icon.svg"
            }
            Label {
                objectName: "mergingFootnote"
                Layout.fillWidth: true
                text: "*" + Localizations.local.txtMergingPaymentFootnote
                color: ThemeConfig.alertRed
                wrapMode: Text.Wrap
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13
            }
        }
    }

    Rectangle {
        id: confirmBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 72
        visible: !page.controller.isLoading
        color: "white"
        Button {
            id: confirmButton
            objectName: "mergingConfirm"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 760)
            height: 48
            text: Localizations.local.txtMergingPaymentConfirm
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
            onClicked: page.controller.submit()
            background: Rectangle {
                radius: 10
                color: page.controller.isSubmitButtonEnabled ? page.primary : ThemeConfig.frameGrey
            }
            contentItem: Label {
                text: confirmButton.text
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: confirmButton.font
            }
        }
    }

    // While the methods load, and while the payments are sent: the loading animation takes every tap.
    MouseArea {
        objectName: "loadingOverlay"
        anchors.fill: parent
        visible: page.controller.isLoading || page.controller.isSubmitting
        LoadingWidget {
            anchors.centerIn: parent
        }
    }
}
