import QtQuick
import Vantora

// "/inventory-transform-search": an output of the transform; the picker closes after a tap.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventorySearchTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingProduct

    InventoryMaterialPicker {
        anchors.fill: parent
        controller: page.controller
        onChosen: (category, material) => page.controller.chooseOutputMaterial(category, material)
    }
}
