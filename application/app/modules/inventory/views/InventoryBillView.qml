pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/inventory-out-bill": the stock card of one stock movement, one card per transaction (OUT first), each
// the picture that prints; the font-size control at the bottom left and the print bar below.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryBillTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingProduct

    readonly property real stripWidth: 230

    background: Rectangle { color: ThemeConfig.summaryBackground }

    Flickable {
        id: body
        objectName: "stockCardPreview"
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.height + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            objectName: "stockCards"
            x: (body.width - page.stripWidth) / 2
            y: 14
            width: page.stripWidth
            spacing: 14
            Repeater {
                model: page.controller.stockCards
                delegate: InventoryCardItem {
                    required property var modelData
                    required property int index
                    objectName: "stockCard" + index
                    width: page.stripWidth
                    height: modelData.height * page.stripWidth / modelData.width
                    controller: page.controller
                    cardIndex: index
                    revision: page.controller.stockCardRevision
                }
            }
        }
    }

    BillPrintFontSizeFloatingControls {
        objectName: "fontSizeButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        scaleValue: page.controller.billPrintFontScale
        color: ThemeConfig.primary
        compact: page.landscape
        onClicked: page.controller.openFontSizeSheet()
    }

    footer: Rectangle {
        implicitHeight: 72
        color: "white"
        Button {
            objectName: "stockCardPrint"
            anchors.centerIn: parent
            width: parent.width - 32
            height: 48
            enabled: page.controller.printAvailable
            text: Localizations.local.txtInventoryBillPrint
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 18
            Material.background: ThemeConfig.primary
            Material.foreground: "white"
            onClicked: page.controller.printStockCards()
        }
    }
}
