pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/document_expense_menu": the tiles of the menu, 6 columns in the landscape layout and 3 otherwise.
ScreenPage {
    id: page
    required property DocumentController controller
    title: page.controller.menuExpenseTitle
    landscape: page.controller.landscape

    Flickable {
        anchors.fill: parent
        contentHeight: tiles.height + 32
        clip: true
        Grid {
            id: tiles
            objectName: "documentMenuGrid"
            x: 16
            y: 16
            width: page.width - 32
            columns: page.controller.columnsFor(page.width)
            spacing: 12
            readonly property real tileWidth: (tiles.width - tiles.spacing * (tiles.columns - 1)) / tiles.columns
            Repeater {
                model: page.controller.menuExpense
                delegate: DocumentMenuItem {
                    required property var modelData
                    required property int index
                    objectName: "documentMenuItem" + index
                    width: tiles.tileWidth
                    height: Math.min(tiles.tileWidth, page.landscape ? 190 : 150)
                    name: modelData.name
                    image: modelData.image
                    landscape: page.landscape
                    onClicked: page.controller.activateExpense(index)
                }
            }
        }
    }
}
