import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/mrv-verify-success": the member is linked; "ต่อไป" goes back to the customer form.
ScreenPage {
    id: page
    required property MRVVerifySuccessController controller

    title: Localizations.local.txtMrvTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading
    backVisible: false
    handlesBack: true

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 640)
        spacing: 16
        Label {
            objectName: "successTitle"
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtOtpSuccess
            color: ThemeConfig.memberApp
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 26
        }
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 140
            Layout.preferredWidth: 140
            fillMode: Image.PreserveAspectFit
            source: "qrc:/Vantora/assets/images/moravel_icon.svg"
            sourceSize.width: 140
            sourceSize.height: 140
        }
        Rectangle {
            objectName: "successNextButton"
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 10
            color: ThemeConfig.memberApp
            Accessible.role: Accessible.Button
            Accessible.name: Localizations.local.txtOtpNext
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtOtpNext
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.next()
            }
        }
    }
}
