pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-approval-detail": one withdrawal with the member's balance and signature, and its decision
// (or, approved, its print). While a decision runs a barrier covers the screen and back is refused.
ScreenPage {
    id: page
    required property ApprovalDetailController controller
    readonly property var texts: page.controller.texts
    title: page.texts.title
    landscape: page.controller.landscape
    handlesBack: true
    onBackRequested: page.controller.back()

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: actions.height + 16
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            y: 16
            width: Math.min(page.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            RowLayout {
                spacing: 10
                Image {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    sourceSize.width: 44
                    sourceSize.height: 44
                    source: "qrc:/Vantora/assets/images/person_ic.svg"
                }
                Label {
                    objectName: "approvalDetailName"
                    Layout.fillWidth: true
                    text: page.controller.name
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 18
                    wrapMode: Text.Wrap
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: page.texts.balance
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
                BusyIndicator {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: page.controller.loadingBalance
                    running: visible
                }
                Label {
                    objectName: "approvalDetailBalance"
                    visible: !page.controller.loadingBalance
                    text: page.controller.balanceText
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 15
                }
            }
            Label {
                text: page.texts.amount
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                radius: 10
                color: "white"
                border.width: 1
                border.color: ThemeConfig.grey300
                Label {
                    objectName: "approvalDetailAmount"
                    anchors.centerIn: parent
                    text: page.controller.amountText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 24
                }
            }
            Label {
                text: page.texts.signature
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 140
                radius: 10
                color: "white"
                border.width: 1
                border.color: ThemeConfig.grey300
                Image {
                    objectName: "approvalDetailSignature"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: page.controller.signatureSource.length > 0
                    source: page.controller.signatureSource
                    fillMode: Image.PreserveAspectFit
                }
                Label {
                    anchors.centerIn: parent
                    visible: page.controller.signatureSource.length === 0
                    text: page.texts.noSignature
                    color: ThemeConfig.grey600
                    font.pixelSize: 18
                }
            }
            Label {
                visible: page.controller.noteText.length > 0
                text: page.texts.note
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Label {
                objectName: "approvalDetailNote"
                Layout.fillWidth: true
                visible: page.controller.noteText.length > 0
                text: page.controller.noteText
                color: ThemeConfig.grey600
                wrapMode: Text.Wrap
                font.family: ThemeConfig.fontFamily
            }
            Label {
                visible: page.controller.staffNoteText.length > 0
                text: page.texts.staffNote
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Label {
                Layout.fillWidth: true
                visible: page.controller.staffNoteText.length > 0
                text: page.controller.staffNoteText
                color: ThemeConfig.grey600
                wrapMode: Text.Wrap
                font.family: ThemeConfig.fontFamily
            }
        }
    }

    ColumnLayout {
        id: actions
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        Button {
            objectName: "approvalDetailPrint"
            Layout.fillWidth: true
            visible: page.controller.readOnly
            text: page.texts.print
            font.family: ThemeConfig.fontFamily
            onClicked: page.controller.print()
        }
        Button {
            objectName: "approvalDetailApprove"
            Layout.fillWidth: true
            visible: !page.controller.readOnly
            enabled: !page.controller.busy
            highlighted: true
            text: page.texts.approve
            font.family: ThemeConfig.fontFamily
            onClicked: page.controller.approve()
        }
        Button {
            id: rejectButton
            objectName: "approvalDetailReject"
            Layout.fillWidth: true
            visible: !page.controller.readOnly
            enabled: !page.controller.busy
            flat: true
            text: page.texts.reject
            font.family: ThemeConfig.fontFamily
            palette.buttonText: ThemeConfig.red700
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: rejectButton.enabled ? ThemeConfig.red700 : ThemeConfig.grey300
            }
            onClicked: page.controller.reject()
        }
    }

    Rectangle {
        objectName: "approvalDetailBarrier"
        parent: page
        anchors.fill: parent
        z: 100
        visible: page.controller.busy
        color: ThemeConfig.scrim54
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        LoadingWidget { anchors.centerIn: parent }
    }
}
