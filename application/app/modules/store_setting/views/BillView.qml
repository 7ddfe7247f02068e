pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/bill": fourteen rows of receipt choices, saved together by the bottom bar's button.
Page {
    id: page
    required property BillController controller

    readonly property bool landscape: page.controller.landscapeLayout
    readonly property int titleSize: page.landscape ? 18 : 15
    readonly property int choiceSize: page.landscape ? 16 : 14

    background: Rectangle { color: ThemeConfig.settingsBackground }

    header: ToolBar {
        height: page.landscape ? 64 : 56
        background: Rectangle { color: ThemeConfig.primary }
        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtBillFormatTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    // The rows in screen order: a radio row (on, off) or a row of two checkboxes.
    readonly property var rows: [
        { kind: "radio", title: Localizations.local.txtBillFormatNameLogo, on: Localizations.local.txtBillFormatShow, off: Localizations.local.txtBillFormatHide, setting: BillController.NameAndLogo },
        { kind: "checks", title: Localizations.local.txtBillFormatCustomer, first: Localizations.local.txtBillFormatAddress, second: Localizations.local.txtBillFormatTaxId,
          firstSetting: BillController.ShowCustomerAddress, secondSetting: BillController.ShowCustomerTax },
        { kind: "radio", title: Localizations.local.txtBillFormatBillCode, on: Localizations.local.txtBillFormatBillCodeFull, off: Localizations.local.txtBillFormatBillCodeShort, setting: BillController.FullBillCode },
        { kind: "radio", title: Localizations.local.txtBillFormatStaff, on: Localizations.local.txtBillFormatShow, off: Localizations.local.txtBillFormatHide, setting: BillController.ShowStaff },
        { kind: "radio", title: Localizations.local.txtBillFormatComment, on: Localizations.local.txtBillFormatShow, off: Localizations.local.txtBillFormatHide, setting: BillController.ShowComment },
        { kind: "radio", title: Localizations.local.txtBillFormatQr, on: Localizations.local.txtBillFormatWith, off: Localizations.local.txtBillFormatWithout, setting: BillController.QrTracking },
        { kind: "radio", title: Localizations.local.txtBillFormatLines, on: Localizations.local.txtBillFormatLinesMany, off: Localizations.local.txtBillFormatLinesOne, setting: BillController.MultipleLines },
        { kind: "radio", title: Localizations.local.txtBillFormatRepeats, on: Localizations.local.txtBillFormatRepeatsApart, off: Localizations.local.txtBillFormatRepeatsMerged, setting: BillController.SeparateItems },
        { kind: "radio", title: Localizations.local.txtBillFormatUnitPrice, on: Localizations.local.txtBillFormatUnitPriceSymbol, off: Localizations.local.txtBillFormatUnitPriceWord, setting: BillController.UnitPriceSymbol },
        { kind: "radio", title: Localizations.local.txtBillFormatRounding, on: Localizations.local.txtBillFormatRound, off: Localizations.local.txtBillFormatNoRound, setting: BillController.RoundedTotal },
        { kind: "radio", title: Localizations.local.txtBillFormatTotalWeight, on: Localizations.local.txtBillFormatShow, off: Localizations.local.txtBillFormatHide, setting: BillController.TotalWeight },
        { kind: "font", title: Localizations.local.txtBillFormatFontSize },
        { kind: "radio", title: Localizations.local.txtBillFormatCo2, on: Localizations.local.txtBillFormatShow, off: Localizations.local.txtBillFormatHide, setting: BillController.ShowCO2 },
        { kind: "checks", title: Localizations.local.txtBillFormatSignature, first: Localizations.local.txtBillFormatReceiver, second: Localizations.local.txtBillFormatWeigher,
          firstSetting: BillController.ShowReceiverSignature, secondSetting: BillController.ShowWeigherSignature }
    ]

    component Title: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.bold: true
        font.pixelSize: page.titleSize
    }
    component Choice: RadioButton {
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.choiceSize
        Material.accent: ThemeConfig.primary
    }
    component Check: CheckBox {
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.choiceSize
        Material.accent: ThemeConfig.primary
    }

    Flickable {
        id: scroller
        objectName: "billScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 8
            Repeater {
                model: page.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "billRow" + row.index
                    Layout.fillWidth: true
                    implicitHeight: content.implicitHeight + 16
                    radius: 8
                    color: "white"
                    ColumnLayout {
                        id: content
                        x: 12
                        y: 8
                        width: parent.width - 24
                        spacing: 2
                        Title { text: row.modelData.title }
                        RowLayout {
                            visible: row.modelData.kind === "radio"
                            spacing: 12
                            Choice {
                                objectName: "billRow" + row.index + "_on"
                                text: row.modelData.on ?? ""
                                checked: row.modelData.kind === "radio" && page.controller.values[row.modelData.setting] === true
                                onClicked: page.controller.setValue(row.modelData.setting, true)
                            }
                            Choice {
                                objectName: "billRow" + row.index + "_off"
                                text: row.modelData.off ?? ""
                                checked: row.modelData.kind === "radio" && page.controller.values[row.modelData.setting] === false
                                onClicked: page.controller.setValue(row.modelData.setting, false)
                            }
                        }
                        RowLayout {
                            visible: row.modelData.kind === "checks"
                            spacing: 12
                            Check {
                                objectName: "billRow" + row.index + "_first"
                                text: row.modelData.first ?? ""
                                checked: row.modelData.kind === "checks" && page.controller.values[row.modelData.firstSetting] === true
                                onClicked: page.controller.toggle(row.modelData.firstSetting)
                            }
                            Check {
                                objectName: "billRow" + row.index + "_second"
                                text: row.modelData.second ?? ""
                                checked: row.modelData.kind === "checks" && page.controller.values[row.modelData.secondSetting] === true
                                onClicked: page.controller.toggle(row.modelData.secondSetting)
                            }
                        }
                        AbstractButton {
                            id: fontBox
                            objectName: "billFontScale"
                            visible: row.modelData.kind === "font"
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            implicitHeight: 44
                            onClicked: page.controller.chooseFontScale()
                            background: Rectangle {
                                radius: 8
                                color: "white"
                                border.width: 1
                                border.color: ThemeConfig.outlineGrey
                            }
                            contentItem: RowLayout {
                                Label {
                                    objectName: "billFontScaleLabel"
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 12
                                    text: page.controller.billPrintFontScaleLabel
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: page.choiceSize
                                }
                                Chevron {
                                    Layout.rightMargin: 12
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        implicitHeight: 72
        color: ThemeConfig.primary
        Button {
            objectName: "billSave"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            height: 48
            text: Localizations.local.txtBillFormatSave
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 18
            Material.background: "white"
            Material.foreground: ThemeConfig.primary
            onClicked: page.controller.save()
        }
    }

    // Covers the screen and takes every tap while saving.
    Rectangle {
        objectName: "billSaving"
        parent: Overlay.overlay
        anchors.fill: parent
        visible: page.controller.isLoading
        color: ThemeConfig.scrim54
        MouseArea { anchors.fill: parent }
        LoadingWidget { anchors.centerIn: parent }
    }
}
