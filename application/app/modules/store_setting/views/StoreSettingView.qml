pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/store-setting": the shop's bill setting on the server. The form binds to the controller, which
// validates and saves.
Page {
    id: page
    required property StoreSettingController controller

    header: MenuPageHeader { title: Localizations.local.txtSettingShop }
    footer: ToolBar {
        height: 64
        background: Rectangle { color: Material.primaryColor }
        Button {
            objectName: "saveButton"
            anchors.centerIn: parent
            width: 200
            text: Localizations.local.txtStoreSave
            Material.background: "white"
            Material.foreground: Material.primaryColor
            onClicked: page.controller.save()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            Label { text: Localizations.local.txtStoreNameAndLogo; font.bold: true }
            RowLayout {
                RadioButton {
                    objectName: "nameAndLogoShow"
                    text: Localizations.local.txtStoreShow
                    checked: page.controller.nameAndLogo
                    onClicked: page.controller.nameAndLogo = true
                }
                RadioButton {
                    objectName: "nameAndLogoHide"
                    text: Localizations.local.txtStoreHide
                    checked: !page.controller.nameAndLogo
                    onClicked: page.controller.nameAndLogo = false
                }
            }
            TextField {
                objectName: "topBillOneTime"
                Layout.fillWidth: true
                placeholderText: Localizations.local.txtStoreHeaderOneTime
                text: page.controller.topBillOneTime
                maximumLength: 255
                onTextEdited: page.controller.topBillOneTime = text
            }
            Label {
                visible: text.length > 0
                text: page.controller.topBillOneTimeError
                color: ThemeConfig.red600
            }
            TextField {
                objectName: "topBillInOut"
                Layout.fillWidth: true
                placeholderText: Localizations.local.txtStoreHeaderInOut
                text: page.controller.topBillInOut
                maximumLength: 255
                onTextEdited: page.controller.topBillInOut = text
            }
            Label {
                visible: text.length > 0
                text: page.controller.topBillInOutError
                color: ThemeConfig.red600
            }
            Label { text: Localizations.local.txtStoreCopies; font.bold: true }
            RowLayout {
                RadioButton {
                    objectName: "copiesNoCopy"
                    text: Localizations.local.txtStoreNoCopy
                    checked: page.controller.copies === "NO_COPY"
                    onClicked: page.controller.copies = "NO_COPY"
                }
                RadioButton {
                    objectName: "copiesPlusCopy"
                    text: Localizations.local.txtStorePlusCopy
                    checked: page.controller.copies === "PLUS_COPY"
                    onClicked: page.controller.copies = "PLUS_COPY"
                }
            }
            Label { text: Localizations.local.txtStoreQrTracking; font.bold: true }
            RowLayout {
                RadioButton {
                    text: Localizations.local.txtStoreWith
                    checked: page.controller.qrTracking
                    onClicked: page.controller.qrTracking = true
                }
                RadioButton {
                    text: Localizations.local.txtStoreWithout
                    checked: !page.controller.qrTracking
                    onClicked: page.controller.qrTracking = false
                }
            }
            TextArea {
                objectName: "bottomBill"
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                placeholderText: Localizations.local.txtStoreFooter
                text: page.controller.bottomBill
                wrapMode: TextEdit.Wrap
                onTextChanged: if (text !== page.controller.bottomBill) page.controller.bottomBill = text
            }
        }
    }

    Rectangle {
        objectName: "loadingOverlay"
        anchors.fill: parent
        visible: page.controller.loading
        color: Qt.rgba(0, 0, 0, 0.1)
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        MouseArea { anchors.fill: parent }
    }
}
