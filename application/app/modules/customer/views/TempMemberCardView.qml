import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/mrv-temp-member-card": the card as the printer and the saved PNG show it; "พิมพ์" and, after a
// sign-up, "ต่อไป" below it, the download button above. Back (bar or key) closes the sign-up flow.
ScreenPage {
    id: page
    required property TempMemberCardController controller

    title: Localizations.local.txtMrvTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isDownloading
    handlesBack: true
    onBackRequested: page.controller.closePageFlow()

    Flickable {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: footer.height
        contentHeight: card.height + 30
        clip: true
        TempMemberCardItem {
            id: card
            objectName: "tempMemberCard"
            controller: page.controller
            revision: page.controller.revision
            width: Math.min(scroll.width - 32, page.landscape ? 420 : 320)
            height: width * page.controller.cardHeight / page.controller.cardWidth
            x: (scroll.width - width) / 2
            y: 15
        }
    }
    RoundButton {
        objectName: "tempMemberCardDownload"
        anchors.right: parent.right
        anchors.bottom: footer.top
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: ThemeConfig.primary
        Material.elevation: 0
        icon.source: "qrc:/Vantora/assets/images/document_save_ic.svg"
        icon.color: "white"
        onClicked: page.controller.requestDownload()
    }
    RowLayout {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.landscape ? 60 : 56
        spacing: 0
        Rectangle {
            objectName: "tempMemberCardPrint"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: ThemeConfig.primary
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtTempCardPrint
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.print()
            }
        }
        Rectangle {
            objectName: "tempMemberCardNext"
            visible: !page.controller.fromCustomerPage
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "white"
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtOtpNext + "  →"
                color: "black"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.closePageFlow()
            }
        }
    }
}
