pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/truck-add": the truck form over the shared truck controller; the filters, the cap and the messages are
// the controller's, the page binds and forwards.
ScreenPage {
    id: page
    required property TruckController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 16 : 14
    readonly property color navy: ThemeConfig.primary
    readonly property color alert: ThemeConfig.alertRed

    title: page.controller.mode === "add" ? Localizations.local.txtTruckAddTitle : Localizations.local.txtTruckEditTitle
    landscape: page.controller.landscapeLayout

    // One text input of the form: `edit(previous, proposed)` returns the text the field keeps.
    component FormInput: TextField {
        id: input
        property var edit: null
        property bool missing: false
        property string kept: ""
        property real size: 14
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
    component RedMessage: Label {
        id: message
        property real size: 14
        visible: message.text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: ThemeConfig.alertRed
        font.family: ThemeConfig.fontFamily
        font.pixelSize: message.size - 2
    }

    Flickable {
        id: scroll
        objectName: "truckFormScroll"
        anchors.fill: parent
        anchors.bottomMargin: saveButton.height + 16
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 8

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckPlateLabel; required: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FormInput {
                    enabled: !page.offline
                    size: page.textSize
                    wide: page.landscape
                    objectName: "firstLicenseField"
                    Layout.preferredWidth: (form.width - 24) * 0.3
                    text: page.controller.firstLicense
                    kept: page.controller.firstLicense
                    edit: (previous, proposed) => page.controller.editFirstLicense(previous, proposed)
                    missing: page.controller.isSubmitted && page.controller.isFirstLicenseMissing
                }
                Label {
                    text: "-"
                    color: page.navy
                    font.pixelSize: page.textSize
                }
                FormInput {
                    enabled: !page.offline
                    size: page.textSize
                    wide: page.landscape
                    objectName: "lastLicenseField"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: page.controller.lastLicense
                    kept: page.controller.lastLicense
                    edit: (previous, proposed) => page.controller.editLastLicense(previous, proposed)
                    missing: page.controller.isSubmitted && page.controller.isLastLicenseMissing
                }
            }
            RedMessage { size: page.textSize; objectName: "plateMessage"; text: page.controller.plateMessage }

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckProvinceLabel; required: true }
            CustomDropdown {
                objectName: "provinceBox"
                Layout.fillWidth: true
                enabled: !page.offline
                opacity: page.offline ? 0.5 : 1
                isLandscape: page.landscape
                items: page.controller.provinceList
                value: page.controller.selectedProvince
                onChosen: (text) => page.controller.selectedProvince = text
            }
            RedMessage { size: page.textSize; objectName: "provinceMessage"; text: page.controller.provinceMessage }

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckTypeLabel; required: true }
            CustomDropdown {
                objectName: "truckTypeBox"
                Layout.fillWidth: true
                enabled: !page.offline
                opacity: page.offline ? 0.5 : 1
                isLandscape: page.landscape
                items: page.controller.truckTypeList
                value: page.controller.selectedTruckType
                onChosen: (text) => page.controller.selectedTruckType = text
            }
            RedMessage { size: page.textSize; objectName: "truckTypeMessage"; text: page.controller.truckTypeMessage }

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckDriverNameLabel; required: true }
            FormInput {
                enabled: !page.offline
                size: page.textSize
                wide: page.landscape
                objectName: "driverNameField"
                Layout.fillWidth: true
                text: page.controller.driverName
                kept: page.controller.driverName
                edit: (previous, proposed) => page.controller.editDriverName(previous, proposed)
                missing: page.controller.driverNameMessage.length > 0
            }
            RedMessage { size: page.textSize; objectName: "driverNameMessage"; text: page.controller.driverNameMessage }

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckDriverTelLabel; required: true }
            FormInput {
                enabled: !page.offline
                size: page.textSize
                wide: page.landscape
                objectName: "driverTelField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                text: page.controller.driverTel
                kept: page.controller.driverTel
                edit: (previous, proposed) => page.controller.editDriverTel(previous, proposed)
                missing: page.controller.driverTelMessage.length > 0
            }
            RedMessage { size: page.textSize; objectName: "driverTelMessage"; text: page.controller.driverTelMessage }

            FieldLabel { size: page.textSize; text: Localizations.local.txtTruckWeightLabel }
            FormInput {
                enabled: !page.offline
                size: page.textSize
                wide: page.landscape
                id: weightField
                objectName: "truckWeightField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: suffix.implicitWidth + 20
                text: page.controller.truckWeight
                kept: page.controller.truckWeight
                edit: (previous, proposed) => page.controller.editTruckWeight(previous, proposed)
                onActiveFocusChanged: if (weightField.activeFocus) weightField.selectAll()
                Label {
                    id: suffix
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Localizations.local.txtTruckWeightSuffix
                    color: ThemeConfig.grey700
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                }
            }

            FieldLabel { size: page.textSize; visible: !page.offline; text: Localizations.local.txtTruckPhotoLabel }
            Rectangle {
                objectName: "truckPhotoBox"
                visible: !page.offline
                Layout.fillWidth: true
                Layout.preferredHeight: 130
                radius: 8
                color: "white"
                border.width: 1
                border.color: ThemeConfig.grey300
                readonly property string source: page.controller.pickedImagePath.length > 0
                                                 ? "file:" + page.controller.pickedImagePath
                                                 : page.controller.truckImageUrl
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.choosePhoto()
                }
                Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    visible: parent.source.length > 0
                    source: parent.source
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
                Image {
                    anchors.centerIn: parent
                    visible: parent.source.length === 0
                    source: "qrc:/Vantora/assets/images/camera_icon.svg"
                    sourceSize.width: 40
                    sourceSize.height: 40
                }
            }
        }
    }

    Rectangle {
        id: saveButton
        objectName: "truckSaveButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: 60
        radius: 8
        color: page.controller.isTruckButtonEnabled ? ThemeConfig.primary : ThemeConfig.frameGrey
        Label {
            anchors.centerIn: parent
            text: Localizations.local.txtTruckSave
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize + 2
        }
        MouseArea {
            anchors.fill: parent
            onClicked: page.controller.save()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: page.controller.isSaving
        color: ThemeConfig.shadow20
        LoadingWidget { anchors.centerIn: parent }
    }
}
