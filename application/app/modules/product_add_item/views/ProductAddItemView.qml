pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/product-add-item": a white card with the material number, the name (required) and the price; below it
// "ลบ" (edit only) and "บันทึก". Every field stays editable, offline too.
ScreenPage {
    id: page
    required property ProductAddItemController controller
    title: page.controller.isEdit ? Localizations.local.txtLocalProductFormEditTitle : Localizations.local.txtLocalProductFormAddTitle
    loading: page.controller.isLoading

    component FormInput: TextField {
        id: input
        property var edit: null
        property bool missing: false
        property string kept: ""
        leftPadding: 12
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 16
        color: ThemeConfig.primary
        implicitHeight: 46
        background: Rectangle {
            radius: 8
            color: "white"
            border.width: 1
            border.color: input.missing ? ThemeConfig.alertRed : ThemeConfig.primary
        }
        onTextEdited: {
            const next = input.edit(input.kept, input.text)
            input.kept = next
            if (input.text !== next)
                input.text = next
        }
    }
    component FieldLabel: RowLayout {
        id: fieldLabel
        property string text: ""
        property bool required: false
        spacing: 0
        Label {
            text: fieldLabel.text
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 16
        }
        Label {
            visible: fieldLabel.required
            text: " *"
            color: ThemeConfig.alertRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
    }
    component RedMessage: Label {
        id: message
        visible: message.text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: ThemeConfig.alertRed
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }
    component FooterButton: Button {
        id: footerButton
        property color fill: ThemeConfig.primary
        Layout.fillWidth: true
        Layout.maximumWidth: 240
        Layout.minimumHeight: 48
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 16
        background: Rectangle { radius: 8; color: footerButton.fill }
        contentItem: Label {
            text: footerButton.text
            font: footerButton.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Flickable {
        id: scroll
        objectName: "productFormScroll"
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 32
                radius: 10
                color: "white"
                border.color: ThemeConfig.grey300
                ColumnLayout {
                    id: card
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    Label {
                        objectName: "productNumberLine"
                        text: Localizations.local.txtLocalProductNumberPrefix + " " + page.controller.materialNumber
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: 16
                    }
                    FieldLabel { text: Localizations.local.txtLocalProductNameLabel; required: true }
                    FormInput {
                        objectName: "productNameField"
                        Layout.fillWidth: true
                        missing: page.controller.nameMessage.length > 0
                        text: page.controller.name
                        kept: page.controller.name
                        edit: (previous, proposed) => page.controller.editName(previous, proposed)
                    }
                    RedMessage { objectName: "productNameMessage"; text: page.controller.nameMessage }
                    FieldLabel { text: Localizations.local.txtLocalProductPriceLabel }
                    FormInput {
                        objectName: "productPriceField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        missing: page.controller.priceMessage.length > 0
                        text: page.controller.price
                        kept: page.controller.price
                        edit: (previous, proposed) => page.controller.editPrice(previous, proposed)
                    }
                    RedMessage { objectName: "productPriceMessage"; text: page.controller.priceMessage }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Item { Layout.fillWidth: true; visible: !page.controller.isEdit }
                FooterButton {
                    objectName: "productDeleteButton"
                    visible: page.controller.isEdit
                    fill: ThemeConfig.alertRed
                    text: Localizations.local.txtLocalProductDelete
                    onClicked: page.controller.remove()
                }
                FooterButton {
                    objectName: "productSaveButton"
                    text: Localizations.local.txtLocalProductSave
                    onClicked: page.controller.save()
                }
                Item { Layout.fillWidth: true; visible: !page.controller.isEdit }
            }
        }
    }
}
