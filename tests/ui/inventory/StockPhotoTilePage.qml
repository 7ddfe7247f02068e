import QtQuick
import Vantora

// The stock screens' photo tile as their forms place it, over the stock menu's own controller: the tile with
// no background given (the loss-out and transform forms) and with the pack dialog's light blue, and the last
// photo the controller keeps.
ScreenPage {
    id: page
    required property InventoryController controller
    title: page.controller.title
    landscape: page.controller.landscape

    Row {
        x: 16
        y: 16
        spacing: 16
        UploadInventoryImageButton {
            objectName: "stockPhotoTile"
            picker: page.controller.imagePicker
        }
        UploadInventoryImageButton {
            objectName: "stockPhotoTilePack"
            picker: page.controller.imagePicker
            backgroundColor: ThemeConfig.landscapePanelFill
        }
    }
    Text {
        objectName: "stockPhotoPath"
        x: 16
        y: 96
        width: page.width - 32
        elide: Text.ElideMiddle
        text: page.controller.pickedImagePath
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        color: ThemeConfig.textColor
    }
}
