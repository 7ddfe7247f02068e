import QtQuick
import Vantora

// "/inventory-product-search": the material whose stock is lost or transformed.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventorySearchTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingProduct

    InventoryMaterialPicker {
        anchors.fill: parent
        controller: page.controller
        onChosen: (category, material) => page.controller.chooseMaterial(category, material)
    }
}
