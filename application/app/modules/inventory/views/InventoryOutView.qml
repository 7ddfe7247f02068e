import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/inventory-out": the loss of one material: its stock, the loss field, the unit cost before and after,
// the photo, and the save through the remark dialog.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryOutTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 32
        clip: true
        Column {
            id: body
            x: 16
            y: 16
            width: Math.min(page.width - 32, 720)
            spacing: 12
            Text {
                text: Localizations.local.txtInventoryOutTitle
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 18
                font.bold: true
            }
            Rectangle {
                objectName: "inventoryOutCard"
                width: body.width
                height: cardColumn.height + 24
                radius: 12
                color: ThemeConfig.landscapePanelFill
                Column {
                    id: cardColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    Item {
                        width: cardColumn.width
                        height: Math.max(material.height, photo.height)
                        InventoryMaterialCard {
                            id: material
                            name: page.controller.selectedProductName
                            image: page.controller.selectedProductImage
                            showPicture: page.controller.imageIconEnabled && !page.controller.offline
                        }
                        InventoryPhotoTile {
                            id: photo
                            anchors.right: parent.right
                            controller: page.controller
                            path: page.controller.inventoryOutImagePath
                        }
                    }
                    InventoryTableRow {
                        width: cardColumn.width
                        label: Localizations.local.txtInventoryStockVolume
                        value: page.controller.stockVolumeText
                        unit: page.controller.unitLabel
                    }
                    InventoryTableRow {
                        width: cardColumn.width
                        label: Localizations.local.txtInventoryStockValue
                        value: page.controller.stockValueText
                        unit: Localizations.local.txtInventoryBaht
                    }
                    InventoryTableRow {
                        width: cardColumn.width
                        label: Localizations.local.txtInventoryOutVolume
                        editable: true
                        fieldName: "inventoryOutVolumeField"
                        value: page.controller.inventoryOutVolume
                        unit: page.controller.unitLabel
                        edit: (text) => page.controller.setInventoryOutVolume(text)
                    }
                    InventoryTableRow {
                        objectName: "inventoryOutUnitCost"
                        width: cardColumn.width
                        label: Localizations.local.txtInventoryUnitCost
                        value: page.controller.inventoryOutUnitCostText
                        unit: Localizations.local.txtInventoryBaht
                    }
                }
            }
        }
    }

    footer: Rectangle {
        implicitHeight: footerColumn.height + 24
        color: "white"
        Column {
            id: footerColumn
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 8
            Text {
                objectName: "inventoryWarning"
                width: footerColumn.width
                visible: page.controller.warningMessage.trim().length > 0
                text: page.controller.warningMessage
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: ThemeConfig.alertRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Button {
                objectName: "inventoryOutSave"
                width: footerColumn.width
                height: 48
                enabled: page.controller.isSaveEnable
                text: Localizations.local.txtInventorySave
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 18
                Material.background: page.controller.isSaveEnable ? ThemeConfig.primary : ThemeConfig.disabled
                Material.foreground: "white"
                onClicked: {
                    page.forceActiveFocus()
                    page.controller.saveInventoryOut()
                }
            }
        }
    }
}
