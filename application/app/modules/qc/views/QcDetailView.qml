pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/qc-detail": one bill under QC, its lines with their results; a line passes at once or opens its check,
// and the bottom bar confirms the bill once every line has a result. Back asks first.
ScreenPage {
    id: page
    required property QcDetailController controller
    title: Localizations.local.txtMenuQualityCheck
    landscape: page.controller.landscape
    loading: page.controller.isLoading
    handlesBack: true
    onBackRequested: page.controller.back()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !page.controller.isLoading

        ColumnLayout {
            objectName: "qcDetailTitle"
            visible: page.controller.hasResponse
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    objectName: "qcDetailCode"
                    text: Localizations.local.txtQcDetailBill + " " + page.controller.billCode
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: page.landscape ? 18 : 16
                }
                Label {
                    objectName: "qcDetailStaff"
                    Layout.maximumWidth: 170
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    text: Localizations.local.txtQcDetailStaff + " " + page.controller.staffName
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: Localizations.local.txtQcDetailCustomer + " " + page.controller.customerName
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Label {
                visible: page.controller.carVisible
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: Localizations.local.txtQcDetailCar + " " + page.controller.carNumber
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Label {
                objectName: "qcDetailDate"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: Localizations.local.txtQcDetailDate + " " + page.controller.dateText
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "qcDetailEmpty"
                visible: page.controller.emptyVisible
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 12
                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    sourceSize.width: 96
                    sourceSize.height: 96
                    source: "qrc:/Vantora/assets/images/app_icon.svg"
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.controller.isFromNotification ? Localizations.local.txtQcDetailNoLines
                                                             : Localizations.local.txtReportEmpty
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                }
            }

            ListView {
                id: list
                objectName: "qcDetailList"
                anchors.fill: parent
                clip: true
                model: page.controller.rows
                delegate: QcDetailRowCard {
                    width: list.width
                    landscape: page.landscape
                    onPassClicked: (row) => page.controller.quickPass(row)
                    onSpecifyClicked: (row) => page.controller.openCheck(row)
                }
            }
        }

        Rectangle {
            objectName: "qcDetailConfirmBar"
            visible: page.controller.confirmBarVisible
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            color: page.controller.canConfirm ? ThemeConfig.primary : ThemeConfig.frameGrey
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtQcDetailConfirm
                color: "white"
                opacity: page.controller.canConfirm ? 1 : 0.6
                font.family: ThemeConfig.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 18
            }
            MouseArea {
                objectName: "qcDetailConfirm"
                anchors.fill: parent
                enabled: page.controller.canConfirm
                onClicked: page.controller.confirm()
            }
        }
    }
}
