import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/advance": the report downloads and the deletion of bill lines.
ScreenPage {
    id: page
    required property AdvanceController controller

    title: Localizations.local.txtAdvanceTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    MenuTileGrid {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        columns: page.controller.columnsFor(page.width)
        model: page.controller.menus
        onTileTapped: key => page.controller.openMenu(key)
    }
}
