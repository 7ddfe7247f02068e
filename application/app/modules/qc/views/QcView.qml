pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/qc": the bills waiting for the quality check, one card each; a card opens the bill's QC detail.
ScreenPage {
    id: page
    required property QcController controller
    title: Localizations.local.txtMenuQualityCheck
    landscape: page.controller.landscape
    loading: page.controller.isLoading
    empty: page.controller.emptyVisible
    emptyText: Localizations.local.txtReportEmpty

    above: Label {
        x: 12
        topPadding: 8
        bottomPadding: 4
        text: Localizations.local.txtQcWaitingHeading
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.bold: true
        font.pixelSize: 16
    }

    ListView {
        id: list
        objectName: "qcList"
        anchors.fill: parent
        anchors.margins: 12
        visible: !page.controller.isLoading
        spacing: 10
        clip: true
        model: page.controller.rows
        onDragEnded: if (list.contentY - list.originY < -64) page.controller.fetchAll()
        delegate: ItemDelegate {
            id: card
            required property int index
            required property string typeIcon
            required property string timeText
            required property string dateText
            required property string customerName
            required property string carNumber
            required property bool carVisible
            required property var materialNames
            required property var materialImages
            objectName: "qcCard" + card.index
            width: list.width
            padding: 12
            onClicked: page.controller.openRow(card.index)
            background: Rectangle { radius: 12; color: card.pressed ? ThemeConfig.pageBackground : "white" }
            contentItem: QcCard {
                index: card.index
                typeIcon: card.typeIcon
                timeText: card.timeText
                dateText: card.dateText
                customerName: card.customerName
                carNumber: card.carNumber
                carVisible: card.carVisible
                materialNames: card.materialNames
                materialImages: card.materialImages
            }
        }
    }
}
