pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/car-add-item": the car form over its controller; the filters, the cap and the checks are the
// controller's, the page binds and forwards. Offline every field is disabled and no button shows.
ScreenPage {
    id: page
    required property CarAddItemController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 16 : 14

    title: page.controller.mode === "edit" ? Localizations.local.txtCarFormEditTitle : Localizations.local.txtCarFormAddTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    // One text input of the form: `edit(previous, proposed)` returns the text the field keeps.
    component FormInput: TextField {
        id: input
        property var edit: null
        property string kept: ""
        property real size: 14
        property bool wide: false
        enabled: !page.offline
        leftPadding: 12
        font.family: ThemeConfig.fontFamily
        font.pixelSize: input.size
        color: ThemeConfig.primary
        implicitHeight: input.wide ? 52 : 46
        background: Rectangle {
            radius: 8
            color: input.enabled ? "white" : ThemeConfig.inactiveFill
            border.width: 1
            border.color: ThemeConfig.primary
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
        property real size: 14
        spacing: 0
        Label {
            text: fieldLabel.text
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: fieldLabel.size
        }
        Label {
            visible: fieldLabel.required
            text: " *"
            color: ThemeConfig.alertRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: fieldLabel.size
        }
    }
    component FooterButton: Rectangle {
        id: footerButton
        property string text: ""
        property color fill: ThemeConfig.primary
        signal clicked()
        Layout.preferredHeight: page.landscape ? 56 : 50
        Layout.preferredWidth: page.landscape ? 220 : 140
        radius: 8
        color: footerButton.fill
        Label {
            anchors.centerIn: parent
            text: footerButton.text
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize + 2
        }
        MouseArea {
            anchors.fill: parent
            onClicked: footerButton.clicked()
        }
    }

    Flickable {
        id: scroll
        objectName: "carFormScroll"
        anchors.fill: parent
        anchors.bottomMargin: footer.visible ? footer.height : 0
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 8

            FieldLabel { size: page.textSize; text: Localizations.local.txtCarFormPlateLabel; required: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FormInput {
                    objectName: "carPrefixField"
                    size: page.textSize
                    wide: page.landscape
                    Layout.preferredWidth: (form.width - 24) * 0.3
                    text: page.controller.carPrefix
                    kept: page.controller.carPrefix
                    edit: (previous, proposed) => page.controller.editCarPrefix(previous, proposed)
                }
                Label {
                    text: "-"
                    color: ThemeConfig.primary
                    font.pixelSize: page.textSize
                }
                FormInput {
                    objectName: "carDigitField"
                    size: page.textSize
                    wide: page.landscape
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: page.controller.carDigit
                    kept: page.controller.carDigit
                    edit: (previous, proposed) => page.controller.editCarDigit(previous, proposed)
                }
            }

            FieldLabel { size: page.textSize; text: Localizations.local.txtCarFormProvinceLabel; required: true }
            CustomDropdown {
                objectName: "carProvinceBox"
                Layout.fillWidth: true
                enabled: !page.offline
                opacity: page.offline ? 0.5 : 1
                isLandscape: page.landscape
                items: page.controller.provinceList
                value: page.controller.selectedProvince
                onChosen: (text) => page.controller.selectedProvince = text
            }

            FieldLabel { size: page.textSize; text: Localizations.local.txtCarFormTypeLabel; required: true }
            CustomDropdown {
                objectName: "carTypeBox"
                Layout.fillWidth: true
                enabled: !page.offline
                opacity: page.offline ? 0.5 : 1
                isLandscape: page.landscape
                items: page.controller.carTypeList
                value: page.controller.selectedCarType
                onChosen: (text) => page.controller.selectedCarType = text
            }

            FieldLabel { size: page.textSize; text: Localizations.local.txtCarFormWeightLabel }
            FormInput {
                id: weightField
                objectName: "carWeightField"
                size: page.textSize
                wide: page.landscape
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: unit.implicitWidth + 20
                text: page.controller.carWeight
                kept: page.controller.carWeight
                edit: (previous, proposed) => page.controller.editCarWeight(previous, proposed)
                onActiveFocusChanged: if (weightField.activeFocus) weightField.selectAll()
                Label {
                    id: unit
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Localizations.local.txtCarFormWeightUnit
                    color: ThemeConfig.grey700
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: 1
                color: ThemeConfig.divider
            }

            // The owner: no keyboard, no cursor; a tap opens the customer list.
            Rectangle {
                id: owner
                objectName: "carOwnerField"
                Layout.fillWidth: true
                implicitHeight: page.landscape ? 52 : 46
                radius: 8
                color: page.offline ? ThemeConfig.inactiveFill : "white"
                border.width: 1
                border.color: ThemeConfig.primary
                readonly property bool named: page.controller.customerName.length > 0 || page.controller.showsNoCustomer
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    // The magnifier in front (the icon file is white, for filled buttons).
                    Item {
                        objectName: "carOwnerSearchIcon"
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        Rectangle {
                            x: 2
                            y: 2
                            width: 13
                            height: 13
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: ThemeConfig.grey500
                        }
                        Rectangle {
                            x: 12
                            y: 15
                            width: 8
                            height: 2.5
                            radius: 1.25
                            rotation: 45
                            color: ThemeConfig.grey500
                        }
                    }
                    Label {
                        objectName: "carOwnerText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: page.controller.customerName.length > 0 ? page.controller.customerName
                              : page.controller.showsNoCustomer ? Localizations.local.txtCarFormNoCustomer
                              : Localizations.local.txtCarFormOwnerHint
                        color: owner.named ? ThemeConfig.primary : ThemeConfig.grey500
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !page.offline
                    onClicked: page.controller.chooseOwner()
                }
            }
        }
    }

    RowLayout {
        id: footer
        objectName: "carFormFooter"
        visible: !page.offline
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.landscape ? 80 : 72
        spacing: 0
        Item { Layout.fillWidth: true }
        FooterButton {
            objectName: "carDeleteButton"
            visible: page.controller.mode === "edit"
            text: Localizations.local.txtCarFormDelete
            fill: ThemeConfig.alertRed
            onClicked: page.controller.remove()
        }
        Item { Layout.fillWidth: true; visible: page.controller.mode === "edit" }
        FooterButton {
            objectName: "carSaveButton"
            text: Localizations.local.txtCarFormSave
            onClicked: page.controller.save()
        }
        Item { Layout.fillWidth: true }
    }
}
