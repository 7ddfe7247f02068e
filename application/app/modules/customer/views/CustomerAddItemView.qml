pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/customer-add-item": the customer form over its controller. Add mode has the save bar at the bottom;
// edit mode the delete and save buttons (each behind the manager's PIN) under the form. Offline every
// input is disabled, the document photo and the edit buttons are gone and the save bar does nothing.
ScreenPage {
    id: page
    required property CustomerAddItemController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 16 : 14
    readonly property bool editing: page.controller.isEditMode

    title: page.editing ? Localizations.local.txtCustomerFormEditTitle : Localizations.local.txtCustomerFormAddTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading
    handlesBack: true
    onBackRequested: page.controller.back()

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
            font.pixelSize: page.textSize
        }
        Label {
            visible: fieldLabel.required
            text: " *"
            color: ThemeConfig.alertRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
    }
    // One text input; `message` is the field's own error, shown under it.
    component FormInput: ColumnLayout {
        id: formInput
        property alias text: input.text
        property alias maximumLength: input.maximumLength
        property alias inputMethodHints: input.inputMethodHints
        property string message: ""
        property bool multiLine: false
        signal edited(string text)
        Layout.fillWidth: true
        spacing: 2
        TextField {
            id: input
            objectName: formInput.objectName + "Input"
            Layout.fillWidth: true
            enabled: !page.offline
            leftPadding: 12
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            color: ThemeConfig.primary
            implicitHeight: page.landscape ? 50 : 44
            background: Rectangle {
                radius: 8
                color: input.enabled ? "white" : ThemeConfig.inactiveFill
                border.width: 1
                border.color: formInput.message.length > 0 ? ThemeConfig.alertRed : ThemeConfig.primary
            }
            onTextEdited: formInput.edited(input.text)
        }
        Label {
            visible: formInput.message.length > 0
            text: formInput.message
            color: ThemeConfig.alertRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize - 2
        }
    }
    component ActionButton: Rectangle {
        id: actionButton
        property string text: ""
        property color fill: ThemeConfig.primary
        property color ink: "white"
        property bool locked: false
        signal clicked()
        implicitHeight: page.landscape ? 54 : 48
        radius: 8
        color: actionButton.fill
        RowLayout {
            anchors.centerIn: parent
            spacing: 6
            Label {
                text: actionButton.text
                color: actionButton.ink
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: page.textSize + 2
            }
            LockIcon {
                visible: actionButton.locked
                color: actionButton.ink
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: actionButton.clicked()
        }
    }
    component OutlineButton: Rectangle {
        id: outline
        property string text: ""
        property color ink: ThemeConfig.primary
        property string iconSource: ""
        signal clicked()
        implicitHeight: page.landscape ? 52 : 46
        radius: 8
        color: "white"
        border.width: 1
        border.color: outline.ink
        RowLayout {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, outline.width - 12)
            spacing: 6
            Image {
                visible: outline.iconSource.length > 0
                source: outline.iconSource
                sourceSize.width: 20
                sourceSize.height: 20
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label {
                Layout.fillWidth: true
                text: outline.text
                elide: Text.ElideRight
                color: outline.ink
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: outline.clicked()
        }
    }

    Flickable {
        id: scroll
        objectName: "customerFormScroll"
        anchors.fill: parent
        anchors.bottomMargin: saveBar.visible ? saveBar.height : 0
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 8

            // The member area: the two buttons of a form without a member, the linked member, or the
            // banner of the member's unclaimed temporary card; empty while a stored record's member loads.
            RowLayout {
                objectName: "customerMemberArea"
                visible: page.controller.memberArea === "buttons" && !page.offline
                Layout.fillWidth: true
                spacing: 8
                OutlineButton {
                    objectName: "customerFromMemberButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: Localizations.local.txtCustomerFormFromMember
                    ink: ThemeConfig.memberApp
                    iconSource: "qrc:/Vantora/assets/images/moravel_icon.svg"
                    onClicked: page.controller.openMemberRegistration()
                }
                OutlineButton {
                    objectName: "customerScanCardButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: Localizations.local.txtCustomerFormScanCard
                    iconSource: "qrc:/Vantora/assets/images/person_ic.svg"
                    onClicked: page.controller.scanIdCard()
                }
            }
            Rectangle {
                id: memberCard
                objectName: "customerMemberCard"
                visible: page.controller.memberArea === "member"
                Layout.fillWidth: true
                implicitHeight: memberRow.implicitHeight + 20
                radius: 12
                color: "white"
                border.width: 1
                border.color: ThemeConfig.memberApp
                readonly property real side: Math.min(128, form.width * 0.175)
                RowLayout {
                    id: memberRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 10
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: memberCard.side
                        Layout.preferredHeight: memberCard.side
                        radius: memberCard.side / 2
                        clip: true
                        color: "white"
                        Image {
                            id: memberPicture
                            objectName: "customerMemberPicture"
                            readonly property string address: page.controller.appUserInfoAvatar
                            property bool broken: false
                            anchors.fill: parent
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            // The member's picture through the image cache; the member app's icon without one.
                            source: memberPicture.address.startsWith("http") && !memberPicture.broken
                                    ? "image://network/" + encodeURIComponent(memberPicture.address)
                                    : "qrc:/Vantora/assets/images/moravel_icon.svg"
                            sourceSize.width: 128
                            sourceSize.height: 128
                            onAddressChanged: memberPicture.broken = false
                            onStatusChanged: if (memberPicture.status === Image.Error) memberPicture.broken = true
                        }
                    }
                    Label {
                        objectName: "customerMemberName"
                        Layout.fillWidth: true
                        text: page.controller.appUserInfoName
                        wrapMode: Text.Wrap
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: page.textSize + 2
                    }
                }
            }
            Rectangle {
                id: tempCardBanner
                objectName: "customerTempCardBanner"
                visible: page.controller.memberArea === "tempCard"
                Layout.fillWidth: true
                implicitHeight: page.landscape ? 52 : 46
                radius: 8
                color: "white"
                border.width: 1
                border.color: ThemeConfig.memberApp
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    Image {
                        source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                        sourceSize.width: 22
                        sourceSize.height: 22
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                    }
                    Label {
                        Layout.fillWidth: true
                        text: Localizations.local.txtCustomerFormTempCard
                        elide: Text.ElideRight
                        color: ThemeConfig.memberApp
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                    }
                    Image {
                        source: "qrc:/Vantora/assets/images/person_ic.svg"
                        sourceSize.width: 20
                        sourceSize.height: 20
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.openTempMemberCard()
                }
            }

            RowLayout {
                objectName: "customerKinds"
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: page.controller.tabs
                    delegate: Rectangle {
                        id: kind
                        required property int index
                        required property string modelData
                        // Read through the list so that the binding follows its changes.
                        readonly property bool selected: page.controller.selectedKinds.length >= 0 && page.controller.isTabSelected(kind.index)
                        objectName: "customerKind_" + kind.index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: page.landscape ? 44 : 38
                        radius: 8
                        color: kind.selected ? ThemeConfig.primary : ThemeConfig.frameGrey
                        Label {
                            anchors.centerIn: parent
                            text: kind.modelData
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: page.textSize
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.controller.toggleTab(kind.index)
                        }
                    }
                }
            }
            Label {
                objectName: "customerKindsMissing"
                visible: page.controller.selectedKinds.length === 0
                text: Localizations.local.txtCustomerFormKindsMissing
                color: ThemeConfig.alertRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize - 1
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 8
                Label {
                    text: Localizations.local.txtCustomerFormType
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                }
                RadioButton {
                    objectName: "customerTypeOrdinary"
                    enabled: !page.offline
                    checked: page.controller.customerType === "ORDIRADY"
                    text: Localizations.local.txtCustomerTypeOrdinary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    onClicked: page.controller.customerType = "ORDIRADY"
                }
                RadioButton {
                    objectName: "customerTypeJuristic"
                    enabled: !page.offline
                    checked: page.controller.customerType === "JURISTIC"
                    text: Localizations.local.txtCustomerTypeJuristic
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    onClicked: page.controller.customerType = "JURISTIC"
                }
            }

            FieldLabel { text: Localizations.local.txtCustomerFormTax }
            FormInput {
                objectName: "customerTaxField"
                maximumLength: 13
                inputMethodHints: Qt.ImhDigitsOnly
                text: page.controller.customerTaxNumber
                onEdited: (text) => page.controller.customerTaxNumber = text
            }
            FieldLabel { text: Localizations.local.txtCustomerFormName; required: true }
            FormInput {
                objectName: "customerNameField"
                maximumLength: 50
                text: page.controller.customerName
                message: page.controller.showsFieldMessages ? page.controller.requiredMessage("name") : ""
                onEdited: (text) => page.controller.customerName = text
            }
            FieldLabel { text: Localizations.local.txtCustomerFormAddress }
            FormInput {
                objectName: "customerAddressField"
                maximumLength: 300
                text: page.controller.customerAddress
                onEdited: (text) => page.controller.customerAddress = text
            }
            FieldLabel { text: Localizations.local.txtCustomerFormTel }
            FormInput {
                objectName: "customerTelField"
                maximumLength: 10
                inputMethodHints: Qt.ImhDigitsOnly
                text: page.controller.customerTel
                onEdited: (text) => page.controller.customerTel = text
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Label {
                    Layout.fillWidth: true
                    text: Localizations.local.txtCustomerFormBankSection
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: page.textSize
                }
                Switch {
                    objectName: "customerBankSwitch"
                    enabled: !page.offline
                    checked: page.controller.isBankAccountEnabled
                    Material.accent: ThemeConfig.primary
                    onToggled: page.controller.isBankAccountEnabled = checked
                }
            }
            ColumnLayout {
                objectName: "customerBankSection"
                visible: page.controller.isBankAccountEnabled
                Layout.fillWidth: true
                spacing: 8
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.divider }
                FieldLabel { text: Localizations.local.txtCustomerFormBankName; required: true }
                FormInput {
                    objectName: "customerBankNameField"
                    text: page.controller.bankName
                    message: page.controller.showsFieldMessages ? page.controller.requiredMessage("bankName") : ""
                    onEdited: (text) => page.controller.bankName = text
                }
                FieldLabel { text: Localizations.local.txtCustomerFormBankAccount; required: true }
                FormInput {
                    objectName: "customerBankAccountField"
                    text: page.controller.bankAccount
                    message: page.controller.showsFieldMessages ? page.controller.requiredMessage("bankAccount") : ""
                    onEdited: (text) => page.controller.bankAccount = text
                }
                FieldLabel { text: Localizations.local.txtCustomerFormBankNumber; required: true }
                FormInput {
                    id: bankNumber
                    objectName: "customerBankNumberField"
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: page.controller.bankNumber
                    message: page.controller.showsFieldMessages ? page.controller.requiredMessage("bankNumber") : ""
                    onEdited: (text) => {
                        page.controller.bankNumber = text
                        bankNumber.text = page.controller.bankNumber
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.divider }
            }

            FieldLabel { text: Localizations.local.txtCustomerFormGrade; required: true }
            CustomDropdown {
                id: grade
                objectName: "customerGradeBox"
                Layout.fillWidth: true
                enabled: !page.offline
                opacity: page.offline ? 0.5 : 1
                isLandscape: page.landscape
                items: page.controller.gradeTexts
                value: page.controller.customerGradeText
                onChosen: (text) => page.controller.customerGradeText = text
            }

            FieldLabel { visible: page.controller.isWasteBank; text: Localizations.local.txtCustomerFormGroup }
            CustomDropdown {
                objectName: "customerGroupBox"
                visible: page.controller.isWasteBank
                Layout.fillWidth: true
                enabled: !page.offline
                isLandscape: page.landscape
                items: page.controller.groupNames
                value: page.controller.groupNames[page.controller.selectedGroupIndex] ?? ""
                onChosen: (text) => page.controller.selectedGroupIndex = page.controller.groupNames.indexOf(text)
            }

            ColumnLayout {
                objectName: "customerDocumentSection"
                visible: !page.offline
                Layout.fillWidth: true
                spacing: 8
                FieldLabel { text: Localizations.local.txtCustomerFormDocument }
                Rectangle {
                    id: documentPhoto
                    objectName: "customerDocumentPhoto"
                    readonly property string shown: page.controller.previewImagePath.length > 0
                        ? "file://" + page.controller.previewImagePath : page.controller.savedImageUrl
                    visible: shown.length > 0
                    Layout.fillWidth: true
                    implicitHeight: Math.round(130 * SizeHelper.unitWidth)
                    radius: 24
                    color: "white"
                    clip: true
                    Image {
                        anchors.fill: parent
                        anchors.margins: 8
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        source: documentPhoto.visible ? documentPhoto.shown : ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.controller.pickDocumentPhoto()
                    }
                }
                UploadImageButton {
                    objectName: "customerUploadImage"
                    visible: page.controller.previewImagePath.length === 0 && page.controller.savedImageUrl.length === 0
                    Layout.fillWidth: true
                    onImagePicked: (path) => page.controller.setPickedImage(path)
                }
            }

            RowLayout {
                objectName: "customerEditFooter"
                visible: page.editing && !page.offline
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 16
                ActionButton {
                    objectName: "customerDeleteButton"
                    Layout.fillWidth: true
                    text: Localizations.local.txtCustomerFormDelete
                    fill: ThemeConfig.alertRed
                    locked: true
                    onClicked: page.controller.remove()
                }
                ActionButton {
                    objectName: "customerEditSaveButton"
                    Layout.fillWidth: true
                    text: Localizations.local.txtCustomerFormSave
                    fill: page.controller.isSaveButtonEnabled ? ThemeConfig.primary : ThemeConfig.frameGrey
                    ink: page.controller.isSaveButtonEnabled ? "white" : ThemeConfig.primary
                    locked: true
                    onClicked: page.controller.save()
                }
            }
        }
    }

    Rectangle {
        id: saveBar
        objectName: "customerSaveBar"
        visible: !page.editing
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.landscape ? 80 : 72
        color: ThemeConfig.primary
        ActionButton {
            objectName: "customerSaveButton"
            anchors.fill: parent
            anchors.margins: 10
            text: Localizations.local.txtCustomerFormSave
            fill: page.controller.isSaveButtonEnabled ? ThemeConfig.primary : ThemeConfig.frameGrey
            border.width: 1
            border.color: "white"
            onClicked: page.controller.save()
        }
    }
}
