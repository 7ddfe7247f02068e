import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/tool": the saved scales, printers and cameras of this computer.
Page {
    id: page
    required property ToolController controller

    header: MenuPageHeader { title: Localizations.local.txtSettingDevices }
    background: Rectangle { color: ThemeConfig.pageBackground }

    MenuTileGrid {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        columns: page.controller.columnsFor(page.width)
        model: page.controller.menu
        onTileTapped: key => page.controller.openMenu(key)
    }
}
