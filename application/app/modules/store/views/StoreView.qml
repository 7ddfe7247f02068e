import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/store": the shop settings tiles; a loading overlay while a manager's PIN is checked.
Page {
    id: page
    required property StoreController controller

    header: MenuPageHeader { title: Localizations.local.txtSettingShop }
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

    Rectangle {
        objectName: "loadingOverlay"
        anchors.fill: parent
        visible: page.controller.loading
        color: Qt.rgba(0, 0, 0, 0.1)
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        MouseArea { anchors.fill: parent }
    }
}
