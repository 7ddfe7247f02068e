pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-summary": the receipt preview exactly as it prints (every receipt and slip of the form), the
// font-size control, the image save, the cash-drawer strip and the print buttons. The print dialogs open
// through the dialog host; the message card lies over the page.
Page {
    id: page
    required property WeighingSummaryController controller

    readonly property color tint: page.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property real stripWidth: 229

    background: Rectangle { color: ThemeConfig.summaryBackground }

    component RoundAction: AbstractButton {
        id: action
        property color color: page.tint
        implicitWidth: page.controller.landscapeLayout ? 48 : 60
        implicitHeight: action.implicitWidth
        background: Rectangle {
            radius: width / 2
            color: action.color
            opacity: action.pressed ? 0.85 : 1
        }
    }

    component FooterButton: AbstractButton {
        id: footerButton
        property color color: page.tint
        property color textColor: "white"
        property bool outlined: false
        Layout.fillWidth: true
        implicitHeight: 48
        background: Rectangle {
            radius: 8
            color: footerButton.color
            border.width: footerButton.outlined ? 1 : 0
            border.color: ThemeConfig.primary
            opacity: footerButton.pressed ? 0.85 : 1
        }
        contentItem: Text {
            text: footerButton.text
            color: footerButton.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    header: ToolBar {
        height: page.controller.landscapeLayout ? 60 : 56
        background: Rectangle { color: page.tint }

        MRVBackButton {
            objectName: "backButton"
            replaceDefault: true
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: page.controller._closePageWithConditions()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtSummaryTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
        AbstractButton {
            objectName: "shareButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            onClicked: page.controller.share()
            contentItem: Item {
                // Three joined dots: the share mark.
                Repeater {
                    model: [Qt.point(28, 12), Qt.point(14, 22), Qt.point(28, 32)]
                    delegate: Rectangle {
                        required property point modelData
                        x: modelData.x - 4
                        y: modelData.y - 4
                        width: 8
                        height: 8
                        radius: 4
                        color: "white"
                    }
                }
                Rectangle { x: 15; y: 16; width: 14; height: 2; rotation: -35; color: "white" }
                Rectangle { x: 15; y: 26; width: 14; height: 2; rotation: 35; color: "white" }
            }
        }
    }

    Flickable {
        id: body
        objectName: "preview"
        anchors.fill: parent
        contentWidth: width
        contentHeight: preview.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: preview
            objectName: "receiptForm"
            x: (body.width - width) / 2
            width: page.stripWidth
            height: form.implicitHeight + 60
            color: "white"

            Column {
                id: form
                y: 30
                width: page.stripWidth
                Repeater {
                    model: page.controller.receiptAreas
                    delegate: ReceiptAreaItem {
                        id: area
                        required property var modelData
                        objectName: "receiptArea:" + modelData.name
                        width: page.stripWidth
                        height: modelData.height
                        source: page.controller
                        areaKey: modelData.key
                        revision: page.controller.receiptRevision
                        MouseArea {
                            anchors.fill: parent
                            onClicked: (mouse) => page.controller.tapReceipt(area.modelData.key, mouse.x, mouse.y)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "loadingOverlay"
        anchors.fill: body
        visible: page.controller.isLoading
        color: Qt.rgba(0, 0, 0, 0.1)
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
        MouseArea { anchors.fill: parent }
    }

    BillPrintFontSizeFloatingControls {
        objectName: "fontSizeButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        scaleValue: page.controller.billPrintFontScale
        color: page.tint
        compact: page.controller.landscapeLayout
        onClicked: page.controller.openFontSizeSheet()
    }

    RoundAction {
        id: saveImageButton
        objectName: "saveImageButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onClicked: page.controller.onDownloadButtonPressed()
        contentItem: Item {
            // A downward arrow over a tray: the download mark.
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: parent.height * 0.22; width: 3; height: parent.height * 0.38; color: "white" }
            Rectangle { x: parent.width / 2 - 9; y: parent.height * 0.46; width: 12; height: 3; rotation: 45; color: "white" }
            Rectangle { x: parent.width / 2 - 3; y: parent.height * 0.46; width: 12; height: 3; rotation: -45; color: "white" }
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: parent.height * 0.72; width: parent.width * 0.45; height: 3; color: "white" }
        }
    }

    RoundAction {
        id: pdfButton
        objectName: "pdfInvoiceButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: saveImageButton.top
        anchors.bottomMargin: 12
        onClicked: page.controller.onPdfButtonPressed()
        contentItem: Item {
            // A page with a folded corner and the word PDF: the invoice's mark.
            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.62
                height: parent.height * 0.56
                radius: 2
                color: "transparent"
                border.color: "white"
                border.width: 2
            }
            Text {
                anchors.centerIn: parent
                text: "PDF"
                color: "white"
                font.bold: true
                font.pixelSize: 12
            }
        }
    }

    RoundAction {
        objectName: "inOutInvoiceButton"
        visible: page.controller.showInOutInvoice
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: pdfButton.top
        anchors.bottomMargin: 12
        onClicked: page.controller.onInOutPdfButtonPressed()
        contentItem: Item {
            // The ticket's page, 24 units wide, marked A5 as the button has always been.
            Rectangle {
                anchors.centerIn: parent
                width: 24
                height: 30
                radius: 2
                color: "white"
            }
            Text {
                anchors.centerIn: parent
                text: "A5"
                color: page.tint
                font.bold: true
                font.pixelSize: 11
            }
        }
    }

    footer: Rectangle {
        implicitHeight: footerColumn.implicitHeight
        color: "white"
        ColumnLayout {
            id: footerColumn
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            Row {
                objectName: "cashDrawerStrip"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                visible: page.controller.hasCashDrawerBalance
                spacing: 4
                readonly property color balanceColor: page.controller.cashDrawerBalanceNegative ? ThemeConfig.alertRed : ThemeConfig.primary
                Text {
                    text: Localizations.local.txtSummaryCashInDrawer
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Text {
                    objectName: "cashDrawerBalance"
                    text: page.controller.cashDrawerBalanceText
                    color: parent.balanceColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
                Text {
                    visible: page.controller.cashDrawerBalanceNegative
                    text: Localizations.local.txtSummaryCashTopUp
                    color: parent.balanceColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                FooterButton {
                    objectName: "printButton"
                    visible: !page.controller.isContinuous
                    text: Localizations.local.txtSummaryPrint
                    onClicked: page.controller.pressPrint("print")
                }
                FooterButton {
                    objectName: "printEndButton"
                    visible: page.controller.isContinuous
                    text: Localizations.local.txtSummaryPrintEnd
                    onClicked: page.controller.pressPrint("end")
                }
                FooterButton {
                    objectName: "printContinueButton"
                    visible: page.controller.isContinuous
                    color: "white"
                    outlined: true
                    textColor: ThemeConfig.primary
                    text: Localizations.local.txtSummaryPrintContinue
                    onClicked: page.controller.pressPrint("continue")
                }
            }
        }
    }

    // Last, over everything: the message card after a save or a refused signature.
    SummaryMessageCard {
        anchors.fill: parent
        controller: page.controller
    }
}
