pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// "/inventory-pack-product": one material's total, loose and packed quantities and its packs; the tile
// adds a pack, a line's icon deletes it. Leaving reloads the history without the veil.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryPackTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingPackDetail
    handlesBack: true
    onBackRequested: page.controller.leavePackDetail()

    component Heading: Text {
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 18
        font.bold: true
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
            Heading { text: Localizations.local.txtInventoryPackMaterial }
            Rectangle {
                objectName: "inventoryPackNumbers"
                width: body.width
                height: numbers.height + 24
                radius: 12
                color: ThemeConfig.landscapePanelFill
                InventoryMaterialCard {
                    id: material
                    x: 12
                    y: 12
                    name: page.controller.selectedPackName
                    image: page.controller.selectedPackImage
                    showPicture: page.controller.imageIconEnabled && !page.controller.offline
                }
                Column {
                    id: numbers
                    x: material.x + material.width + 12
                    y: 12
                    width: parent.width - x - 12
                    spacing: 6
                    InventoryTableRow {
                        width: numbers.width
                        label: Localizations.local.txtInventoryPackTotal
                        value: page.controller.packNumbers[0]
                        unit: page.controller.packUnit
                    }
                    InventoryTableRow {
                        width: numbers.width
                        label: Localizations.local.txtInventoryPackLoose
                        value: page.controller.packNumbers[1]
                        unit: page.controller.packUnit
                    }
                    InventoryTableRow {
                        width: numbers.width
                        label: Localizations.local.txtInventoryPackPacked
                        value: page.controller.packNumbers[2]
                        unit: page.controller.packUnit
                    }
                    InventoryTableRow {
                        width: numbers.width
                        label: Localizations.local.txtInventoryPackCount
                        value: page.controller.packNumbers[3]
                        unit: ""
                    }
                }
            }
            Heading { text: Localizations.local.txtInventoryPackDetails }
            Rectangle {
                objectName: "inventoryPackAdd"
                width: body.width
                height: page.landscape ? 100 : 72
                radius: 12
                color: ThemeConfig.landscapePanelFill
                Rectangle {
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    radius: 22
                    color: "white"
                    Text {
                        anchors.centerIn: parent
                        text: "+"
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 28
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        page.forceActiveFocus()
                        page.controller.openPackDialog()
                    }
                }
            }
            Repeater {
                model: page.controller.packLines
                delegate: Rectangle {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: "inventoryPackLine" + line.index
                    width: body.width
                    height: 64
                    radius: 10
                    color: ThemeConfig.landscapePanelFill
                    RowLayout {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24 - deleteIcon.width - 8
                        spacing: 8
                        Text {
                            text: line.modelData.date
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                        Text {
                            text: line.modelData.typeName
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                        Text {
                            text: line.modelData.volumeText + " " + page.controller.packUnit
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                            font.bold: true
                        }
                        Text {
                            Layout.fillWidth: true
                            text: line.modelData.remark
                            elide: Text.ElideRight
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 6
                            color: ThemeConfig.grey300
                            clip: true
                            Image {
                                anchors.fill: parent
                                fillMode: Image.PreserveAspectCrop
                                source: page.controller.imageIconEnabled && !page.controller.offline ? line.modelData.image : ""
                            }
                        }
                    }
                    CloseIcon {
                        id: deleteIcon
                        objectName: "inventoryPackDelete" + line.index
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: line.modelData.deletable
                        color: ThemeConfig.primary
                        onClicked: page.controller.confirmDeletePack(line.index)
                    }
                }
            }
        }
    }
}
