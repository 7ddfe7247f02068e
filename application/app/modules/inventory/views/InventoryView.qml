pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/inventory-menu": the stock tiles, 6 columns in the landscape layout and 3 otherwise.
ScreenPage {
    id: page
    required property InventoryController controller
    title: page.controller.title
    landscape: page.controller.landscape

    Flickable {
        anchors.fill: parent
        contentHeight: tiles.height + 32
        clip: true
        Grid {
            id: tiles
            objectName: "inventoryMenuGrid"
            x: 16
            y: 16
            width: page.width - 32
            columns: page.controller.columnsFor(page.width)
            spacing: 12
            readonly property real tileWidth: (tiles.width - tiles.spacing * (tiles.columns - 1)) / tiles.columns
            Repeater {
                model: page.controller.inventoryMenu
                delegate: InventoryMenuTile {
                    required property var modelData
                    required property int index
                    objectName: "inventoryMenuItem" + index
                    width: tiles.tileWidth
                    height: Math.min(tiles.tileWidth, page.landscape ? 190 : 150)
                    name: modelData.name
                    image: modelData.image
                    landscape: page.landscape
                    onClicked: page.controller.pressMenu(index)
                }
            }
        }
    }
}
