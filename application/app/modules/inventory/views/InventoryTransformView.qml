pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/inventory-transform": the source with the volume taken out and its value, the outputs (swiped away to
// the left), the value summary, the warnings and the save of the OUT and IN bills.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryTransformTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    component Heading: Text {
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 18
        font.bold: true
    }
    component SmallButton: Button {
        height: 34
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 13
        Material.background: ThemeConfig.primary
        Material.foreground: "white"
    }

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
            Heading { text: Localizations.local.txtInventoryTransformBefore }
            Rectangle {
                objectName: "inventoryTransformSource"
                width: body.width
                height: source.height + 24
                radius: 12
                color: ThemeConfig.landscapePanelFill
                Column {
                    id: source
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Item {
                        width: source.width
                        height: Math.max(sourceMaterial.height, sourcePhoto.height)
                        InventoryMaterialCard {
                            id: sourceMaterial
                            name: page.controller.selectedProductName
                            image: page.controller.selectedProductImage
                            showPicture: page.controller.imageIconEnabled && !page.controller.offline
                        }
                        InventoryPhotoTile {
                            id: sourcePhoto
                            anchors.right: parent.right
                            controller: page.controller
                            path: page.controller.inventoryOutImagePath
                        }
                    }
                    InventoryTableRow {
                        width: source.width
                        label: Localizations.local.txtInventoryStockVolume
                        value: page.controller.stockVolumeText
                        unit: page.controller.unitLabel
                    }
                    InventoryTableRow {
                        width: source.width
                        label: Localizations.local.txtInventoryStockValue
                        value: page.controller.stockValueText
                        unit: Localizations.local.txtInventoryBaht
                    }
                    InventoryTableRow {
                        width: source.width
                        label: Localizations.local.txtInventoryTransformVolume
                        editable: true
                        fieldName: "inventoryTransformVolumeField"
                        value: page.controller.inventoryOutVolume
                        unit: page.controller.unitLabel
                        edit: (text) => page.controller.setInventoryOutVolume(text)
                    }
                    SmallButton {
                        objectName: "inventoryAllVolume"
                        anchors.right: parent.right
                        text: Localizations.local.txtInventoryAll
                        onClicked: {
                            page.forceActiveFocus()
                            page.controller.fillInventoryOutWithAllVolume()
                        }
                    }
                    InventoryTableRow {
                        width: source.width
                        label: Localizations.local.txtInventoryTransformValue
                        value: page.controller.inventoryOutValueText
                        unit: Localizations.local.txtInventoryBaht
                    }
                }
            }
            Chevron {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 32
                color: ThemeConfig.primary
            }
            Heading { text: Localizations.local.txtInventoryTransformAfter }
            Rectangle {
                objectName: "inventoryAddOutput"
                width: body.width
                height: page.landscape ? 90 : 64
                radius: 12
                color: ThemeConfig.landscapePanelFill
                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    radius: 20
                    color: "white"
                    Text {
                        anchors.centerIn: parent
                        text: "+"
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 26
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        page.forceActiveFocus()
                        page.controller.openOutputPicker()
                    }
                }
            }
            Repeater {
                model: page.controller.inventoryInRows
                delegate: SwipeDelegate {
                    id: output
                    required property var modelData
                    required property int index
                    objectName: "inventoryOutput" + output.index
                    width: body.width
                    height: implicitHeight
                    background: Rectangle { radius: 12; color: ThemeConfig.landscapePanelFill }
                    swipe.right: Rectangle {
                        width: 90
                        height: output.height
                        anchors.right: parent.right
                        radius: 12
                        color: ThemeConfig.alertRed
                        Text {
                            anchors.centerIn: parent
                            text: Localizations.local.txtInventoryDelete
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 16
                        }
                    }
                    swipe.onCompleted: page.controller.removeInventoryInAt(output.index)
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 12
                    bottomPadding: 12
                    // No ids below: the content is a deferred property.
                    contentItem: Column {
                        spacing: 8
                        Item {
                            width: parent.width
                            height: 100
                            InventoryMaterialCard {
                                name: output.modelData.name
                                image: output.modelData.image
                                showPicture: page.controller.imageIconEnabled && !page.controller.offline
                            }
                            InventoryPhotoTile {
                                anchors.right: parent.right
                                controller: page.controller
                                path: output.modelData.photo
                                target: output.index
                            }
                        }
                        InventoryTableRow {
                            width: parent.width
                            label: Localizations.local.txtInventoryVolume
                            editable: true
                            fieldName: "inventoryOutputVolume" + output.index
                            value: output.modelData.volume
                            unit: output.modelData.unit
                            edit: (text) => page.controller.setInventoryInVolume(output.index, text)
                        }
                        InventoryTableRow {
                            width: parent.width
                            label: Localizations.local.txtInventoryStockValue
                            editable: true
                            fieldName: "inventoryOutputValue" + output.index
                            value: output.modelData.value
                            unit: Localizations.local.txtInventoryBaht
                            edit: (text) => page.controller.setInventoryInValue(output.index, text)
                        }
                    }
                }
            }
            Item {
                visible: page.controller.inventoryInRows.length > 0
                width: body.width
                height: Math.max(distribute.height, summary.implicitHeight)
                SmallButton {
                    id: distribute
                    objectName: "inventoryDistribute"
                    text: Localizations.local.txtInventoryDistribute
                    onClicked: {
                        page.forceActiveFocus()
                        page.controller.distributeInventoryInValueByVolume()
                    }
                }
                Text {
                    id: summary
                    objectName: "inventoryTransformSummary"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - distribute.width - 12
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: page.controller.inventoryInValueSummaryText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
            Text {
                objectName: "inventoryWarning"
                width: body.width
                visible: page.controller.warningMessage.trim().length > 0
                text: page.controller.warningMessage
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: ThemeConfig.alertRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }
    }

    footer: Rectangle {
        implicitHeight: 72
        color: "white"
        Button {
            objectName: "inventoryTransformSave"
            anchors.centerIn: parent
            width: parent.width - 32
            height: 48
            enabled: page.controller.isSaveEnableTrans && !page.controller.isLoading
            text: Localizations.local.txtInventorySave
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 18
            Material.background: page.controller.isSaveEnableTrans ? ThemeConfig.primary : ThemeConfig.disabled
            Material.foreground: "white"
            onClicked: page.controller.saveTransform()
        }
    }
}
