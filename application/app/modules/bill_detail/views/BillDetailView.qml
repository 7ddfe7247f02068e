pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/bill-detail": a tile per weigh type whose receipt texts can be edited.
ScreenPage {
    id: page
    required property BillDetailController controller
    title: Localizations.local.txtBillDetailTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    Grid {
        id: tiles
        objectName: "billDetailMenu"
        x: 16
        y: 16
        width: page.width - 32
        columns: page.controller.columnsFor(page.width)
        spacing: 12
        readonly property real tileWidth: (tiles.width - tiles.spacing * (tiles.columns - 1)) / tiles.columns
        Repeater {
            model: page.controller.menu
            delegate: AbstractButton {
                id: tile
                required property var modelData
                required property int index
                objectName: "billDetailTile" + tile.index
                width: tiles.tileWidth
                height: tiles.tileWidth
                onClicked: page.controller.openWeighType(tile.index)
                background: Rectangle { radius: 12; color: "white" }
                contentItem: ColumnLayout {
                    spacing: 6
                    Image {
                        Layout.alignment: Qt.AlignHCenter
                        source: tile.modelData.imagePath
                        sourceSize.width: Math.round(tile.width * 0.4)
                        sourceSize.height: Math.round(tile.width * 0.4)
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.modelData.name
                        wrapMode: Text.Wrap
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.landscape ? 16 : 14
                    }
                }
            }
        }
    }
}
