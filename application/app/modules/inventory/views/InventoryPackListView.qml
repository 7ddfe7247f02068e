pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/inventory-pack": by category every material with packs, its pack type, count and quantity; a row opens
// its detail. Offline the list cannot be pulled.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryPackTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingPackList
    empty: !page.controller.isLoadingPackList && page.controller.packSections.length === 0
    emptyText: Localizations.local.txtInventoryHistoryEmpty

    Flickable {
        id: list
        objectName: "inventoryPackList"
        anchors.fill: parent
        visible: !page.controller.isLoadingPackList
        contentHeight: sections.height
        clip: true
        onDragEnded: if (!page.controller.offline && list.contentY < -60) page.controller.refreshPackList()
        Column {
            id: sections
            width: list.width
            Repeater {
                model: page.controller.packSections
                delegate: Column {
                    id: section
                    required property var modelData
                    required property int index
                    width: sections.width
                    Rectangle {
                        width: section.width
                        height: 40
                        color: ThemeConfig.primary
                        Text {
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: section.modelData.category
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 16
                        }
                    }
                    Text {
                        visible: section.modelData.products.length === 0
                        width: section.width
                        height: 56
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: Localizations.local.txtInventoryHistoryEmpty
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Repeater {
                        model: section.modelData.products
                        delegate: Item {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "inventoryPackRow_" + row.modelData.name
                            width: section.width
                            height: 64
                            Rectangle {
                                id: photo
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                radius: 22
                                border.width: 1
                                border.color: ThemeConfig.primary
                                clip: true
                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    fillMode: Image.PreserveAspectCrop
                                    source: page.controller.imageIconEnabled && !page.controller.offline ? row.modelData.image : ""
                                }
                            }
                            Text {
                                id: name
                                x: photo.x + photo.width + 10
                                width: row.width - x - numbers.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.name
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                                font.bold: true
                            }
                            Row {
                                id: numbers
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                Text {
                                    text: row.modelData.typeName + " " + row.modelData.quantityText
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 13
                                }
                                Text {
                                    text: row.modelData.weightText + " " + row.modelData.unit
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 13
                                    font.bold: true
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                x: 12
                                width: row.width - 24
                                height: 1
                                color: ThemeConfig.grey300
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: page.controller.openPackProduct(section.index, row.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
