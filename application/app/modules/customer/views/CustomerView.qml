import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/customer": the tiles of the shop's contact lists; a waste-bank shop also reaches its member groups.
ScreenPage {
    id: page
    required property CustomerController controller

    title: Localizations.local.txtCustomerTitle
    landscape: page.controller.landscapeLayout

    actions: ToolButton {
        objectName: "customerGroupsButton"
        visible: page.controller.isWasteBank
        icon.source: "qrc:/Vantora/assets/images/group.svg"
        icon.color: "white"
        text: Localizations.local.txtCustomerGroupsAction
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.landscape ? 18 : 16
        Material.foreground: "white"
        onClicked: page.controller.openGroups()
    }

    MenuTileGrid {
        objectName: "customerTiles"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        columns: page.controller.columnsFor(page.width)
        model: page.controller.menuItems
        onTileTapped: key => page.controller.openMenu(key)
    }
}
