pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deduct-weight-add-item": the name, the method (percent or weight) and the volume, checked as the user
// types; online a footer with "ลบ" (edit only) and "บันทึก". Offline every field is read-only, no footer.
ScreenPage {
    id: page
    required property DeductWeightAddItemController controller
    readonly property real textSize: page.landscape ? 18 : 16
    readonly property bool editable: !page.controller.offline
    title: page.controller.isEdit ? Localizations.local.txtDeductFormEditTitle : Localizations.local.txtDeductFormAddTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    component FormInput: TextField {
        id: input
        property var edit: null
        property bool missing: false
        property string kept: ""
        property real size: 16
        property bool wide: false
        leftPadding: 12
        font.family: ThemeConfig.fontFamily
        font.pixelSize: input.size
        color: ThemeConfig.primary
        implicitHeight: input.wide ? 52 : 46
        background: Rectangle {
            radius: 8
            color: input.enabled ? "white" : ThemeConfig.inactiveFill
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
        property real size: 16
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
    component RedMessage: Label {
        id: message
        property real size: 16
        visible: message.text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: ThemeConfig.alertRed
        font.family: ThemeConfig.fontFamily
        font.pixelSize: message.size - 2
    }

    Flickable {
        id: scroll
        objectName: "deductFormScroll"
        anchors.fill: parent
        anchors.bottomMargin: footer.visible ? footer.height + 16 : 0
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 8

            FieldLabel { size: page.textSize; text: Localizations.local.txtDeductNameLabel; required: true }
            FormInput {
                size: page.textSize
                wide: page.landscape
                objectName: "deductNameField"
                Layout.fillWidth: true
                enabled: page.editable
                missing: page.controller.nameMessage.length > 0
                text: page.controller.name
                kept: page.controller.name
                edit: (previous, proposed) => page.controller.editName(previous, proposed)
            }
            RedMessage { size: page.textSize; objectName: "deductNameMessage"; text: page.controller.nameMessage }

            FieldLabel { size: page.textSize; Layout.topMargin: 8; text: Localizations.local.txtDeductMethodLabel }
            Flow {
                Layout.fillWidth: true
                spacing: 16
                RadioButton {
                    objectName: "deductTypePercent"
                    enabled: page.editable
                    checked: page.controller.deductWeightType === "PERCENT"
                    text: Localizations.local.txtDeductBy + Localizations.local.txtDeductByPercent
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    onClicked: page.controller.chooseType("PERCENT")
                }
                RadioButton {
                    objectName: "deductTypeVolume"
                    enabled: page.editable
                    checked: page.controller.deductWeightType === "VOLUME"
                    text: Localizations.local.txtDeductBy + Localizations.local.txtDeductByVolume
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    onClicked: page.controller.chooseType("VOLUME")
                }
            }

            FieldLabel { size: page.textSize; Layout.topMargin: 8; text: Localizations.local.txtDeductBy + page.controller.typeWord; required: true }
            FormInput {
                size: page.textSize
                wide: page.landscape
                objectName: "deductVolumeField"
                Layout.fillWidth: true
                enabled: page.editable
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                placeholderText: Localizations.local.txtDeductFill + page.controller.typeWord
                missing: page.controller.volumeMessage.length > 0
                text: page.controller.volume
                kept: page.controller.volume
                edit: (previous, proposed) => page.controller.editVolume(previous, proposed)
            }
            RedMessage { size: page.textSize; objectName: "deductVolumeMessage"; text: page.controller.volumeMessage }
        }
    }

    RowLayout {
        id: footer
        objectName: "deductFooter"
        visible: page.editable
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 16
        Item { Layout.fillWidth: true; visible: !page.controller.isEdit }
        Button {
            id: deleteButton
            objectName: "deductDeleteButton"
            visible: page.controller.isEdit
            Layout.fillWidth: true
            Layout.maximumWidth: 240
            Layout.minimumHeight: 48
            text: Localizations.local.txtDeductDelete
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            background: Rectangle { radius: 8; color: ThemeConfig.alertRed }
            contentItem: Label {
                text: deleteButton.text
                font: deleteButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: page.controller.remove()
        }
        Button {
            id: saveButton
            objectName: "deductSaveButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 240
            Layout.minimumHeight: 48
            text: Localizations.local.txtDeductSave
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            background: Rectangle {
                radius: 8
                color: page.controller.isFormValid ? ThemeConfig.primary : ThemeConfig.disabled
            }
            contentItem: Label {
                text: saveButton.text
                font: saveButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                if (page.controller.isFormValid)
                    page.controller.save()
                else
                    page.controller.validate()
            }
        }
        Item { Layout.fillWidth: true; visible: !page.controller.isEdit }
    }
}
