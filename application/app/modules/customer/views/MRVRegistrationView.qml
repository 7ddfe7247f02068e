pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/mrv-registration": a member-app account for the customer being entered, by phone number (then the
// one-time code) or without one (a temporary member card). The back arrow leaves the no-phone mode first.
ScreenPage {
    id: page
    required property MRVRegistrationController controller

    readonly property bool noPhone: page.controller.isWithoutPhoneNumber
    readonly property real textSize: page.landscape ? 16 : 14

    title: Localizations.local.txtMrvTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading
    handlesBack: true
    onBackRequested: page.controller.back()

    component WideButton: Rectangle {
        id: wide
        property string text: ""
        property bool active: true
        property color fill: ThemeConfig.memberApp
        signal clicked()
        Layout.fillWidth: true
        implicitHeight: 48
        radius: 10
        color: wide.active ? wide.fill : ThemeConfig.frameGrey
        Label {
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: wide.text
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize
        }
        MouseArea {
            anchors.fill: parent
            enabled: wide.active
            onClicked: wide.clicked()
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: Math.min(scroll.width - 32, 640)
            spacing: 12

            MRVTextFormField {
                id: telField
                objectName: "mrvTelField"
                visible: !page.noPhone
                Layout.fillWidth: true
                inputType: InputRules.Number
                maxLength: 10
                title: Localizations.local.txtMrvTelLabel
                text: page.controller.tel
                onEdited: (text) => page.controller.tel = text
            }
            MRVTextFormField {
                id: nameField
                objectName: "mrvNameField"
                Layout.fillWidth: true
                title: Localizations.local.txtMrvNameLabel
                text: page.controller.name
                onEdited: (text) => page.controller.name = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                CheckBox {
                    objectName: "mrvConsent"
                    Layout.alignment: Qt.AlignTop
                    checked: page.controller.isChecked
                    onToggled: page.controller.isChecked = checked
                }
                Label {
                    objectName: "mrvConsentText"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize - 1
                    linkColor: ThemeConfig.memberApp
                    text: Localizations.local.txtMrvConsentStart
                          + "<a href=\"terms\">" + Localizations.local.txtMrvConsentTerms + "</a>"
                          + Localizations.local.txtMrvConsentAnd
                          + "<a href=\"privacy\">" + Localizations.local.txtMrvConsentPrivacy + "</a>"
                          + Localizations.local.txtMrvConsentEnd
                    onLinkActivated: (link) => link === "terms" ? page.controller.openTerms() : page.controller.openPrivacy()
                }
            }
            WideButton {
                objectName: "mrvRequestOtpButton"
                visible: !page.noPhone
                text: Localizations.local.txtMrvRequestOtp
                active: page.controller.isSaveButtonEnabled
                onClicked: page.controller.requestOtp()
            }
            WideButton {
                objectName: "mrvWithoutPhoneButton"
                visible: !page.noPhone
                text: Localizations.local.txtMrvWithoutPhone
                fill: ThemeConfig.primary
                onClicked: page.controller.enterWithoutPhoneMode()
            }
            WideButton {
                objectName: "mrvScanQrButton"
                visible: !page.noPhone
                text: Localizations.local.txtMrvScanQr
                fill: ThemeConfig.primary
                onClicked: page.controller.scanMemberQr()
            }
            WideButton {
                objectName: "mrvConfirmButton"
                visible: page.noPhone
                text: Localizations.local.txtMrvConfirm
                active: page.controller.isSaveWithoutPhoneNumberButtonEnabled
                onClicked: page.controller.confirmWithoutPhone()
            }
        }
    }
}
