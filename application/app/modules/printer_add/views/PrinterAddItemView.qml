pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/printer-add-item": one saved printer's name, connection type, paper size and address, the test print
// with the connected dot, the default check box, and delete (edit mode) and save.
ScreenPage {
    id: page
    required property PrinterAddItemController controller
    title: page.controller.title
    landscape: page.controller.landscapeLayout

    // The picker's device shows in the address field at once.
    readonly property string pickedAddress: page.controller.addressText
    onPickedAddressChanged: if (addressField.text !== page.pickedAddress) addressField.text = page.pickedAddress

    // A choice list: its title, then the current value; a tap opens the options in a bottom sheet.
    component Selection: ColumnLayout {
        id: selection
        required property string field
        required property string title
        required property string current
        property bool required_: false
        Layout.fillWidth: true
        spacing: 4
        Label {
            text: selection.title + (selection.required_ ? " *" : "")
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 14
        }
        AbstractButton {
            objectName: "select_" + selection.field
            Layout.fillWidth: true
            implicitHeight: 50
            onClicked: page.controller.openOptions(selection.field)
            background: Rectangle {
                radius: 8
                color: "white"
                border.width: 1
                border.color: ThemeConfig.outlineGreySoft
            }
            leftPadding: 12
            rightPadding: 12
            contentItem: RowLayout {
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    // The title is also the hint.
                    text: selection.current !== "" ? selection.current : selection.title
                    color: selection.current !== "" ? ThemeConfig.primary : ThemeConfig.grey600
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Chevron {}
            }
        }
    }

    Flickable {
        id: flick
        objectName: "printerFormScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: form.implicitHeight + 32
                radius: 12
                color: "white"

                ColumnLayout {
                    id: form
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    XTextFormField {
                        id: nameField
                        objectName: "printerNameField"
                        Layout.fillWidth: true
                        title: Localizations.local.txtPrinterFormName
                        isRequired: true
                        maxLength: 30
                        errorText: page.controller.nameError
                        onEdited: text => page.controller.name = text
                        Component.onCompleted: nameField.text = page.controller.name
                    }
                    Label {
                        objectName: "printerNameError"
                        visible: page.controller.nameError !== ""
                        text: page.controller.nameError
                        color: ThemeConfig.alertRed
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                    Selection {
                        field: "connectionType"
                        title: Localizations.local.txtPrinterFormConnectionType
                        current: page.controller.connectionType
                        required_: true
                    }

                    // The rest once a connection type is chosen.
                    Rectangle {
                        visible: page.controller.detailsVisible
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeConfig.grey300
                    }
                    Selection {
                        visible: page.controller.detailsVisible
                        field: "paperSize"
                        title: Localizations.local.txtPrinterFormPaperSize
                        current: page.controller.paperSize
                    }
                    RowLayout {
                        visible: page.controller.detailsVisible
                        Layout.fillWidth: true
                        spacing: 8
                        XTextFormField {
                            id: addressField
                            objectName: "printerAddressField"
                            Layout.fillWidth: true
                            title: page.controller.addressLabel
                            isRequired: false
                            inputType: page.controller.searchVisible ? InputRules.Default : InputRules.Number
                            onEdited: text => page.controller.addressText = text
                            Component.onCompleted: addressField.text = page.controller.addressText
                        }
                        AppRoundButton {
                            objectName: "printerSearchButton"
                            visible: page.controller.searchVisible
                            Layout.alignment: Qt.AlignBottom
                            text: Localizations.local.txtPrinterFormSearch
                            onClicked: page.controller.connectPrinter()
                        }
                    }
                    AppRoundButton {
                        objectName: "printerTestButton"
                        visible: page.controller.detailsVisible
                        Layout.fillWidth: true
                        style: "white"
                        text: Localizations.local.txtPrinterFormPrintTest
                        onClicked: page.controller.showDialogLoadingPrintAndConnectPrinter()
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: ThemeConfig.primary
                        }
                        Rectangle {
                            objectName: "printerConnectedDot"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            anchors.rightMargin: 20
                            width: 12
                            height: 12
                            radius: 6
                            color: page.controller.isPrinterConnected ? ThemeConfig.connectedGreen : ThemeConfig.alertRed
                        }
                    }
                    CheckboxTextButton {
                        objectName: "printerDefaultCheckbox"
                        visible: page.controller.detailsVisible
                        value: page.controller.setDefault
                        onChanged: value => page.controller.setDefault = value
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Item { Layout.fillWidth: true }
                AppRoundButton {
                    objectName: "printerDeleteButton"
                    visible: page.controller.deleteVisible
                    Layout.preferredWidth: Math.min(150, (column.width - 48) / 2)
                    style: "white"
                    textColor: ThemeConfig.alertRed
                    text: Localizations.local.txtPrinterFormDelete
                    onClicked: page.controller.remove()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: "transparent"
                        border.width: 1
                        border.color: ThemeConfig.alertRed
                    }
                }
                Item {
                    visible: page.controller.deleteVisible
                    Layout.fillWidth: true
                }
                AppRoundButton {
                    objectName: "printerSaveButton"
                    Layout.preferredWidth: Math.min(150, (column.width - 48) / 2)
                    style: page.controller.isSaveEnabled ? "filled" : "grey"
                    text: Localizations.local.txtPrinterFormSave
                    onClicked: page.controller.save()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        visible: page.controller.isLoading
    }
}
