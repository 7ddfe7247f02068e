pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// The stock pickers' body: the offline strip, the search row with the popular switch, and per category a
// dark-blue bar over a grid of four materials; pulled down, the list refreshes. A tap reports the material.
Item {
    id: picker
    required property InventoryController controller
    signal chosen(int category, int material)

    Rectangle {
        id: offlineStrip
        objectName: "inventoryOfflineStrip"
        width: picker.width
        height: picker.controller.offline ? 28 : 0
        visible: picker.controller.offline
        color: ThemeConfig.alertRed
        Text {
            anchors.centerIn: parent
            text: Localizations.local.txtInventoryOfflineBanner
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
    }

    Row {
        id: searchRow
        x: 12
        y: offlineStrip.height + 8
        width: picker.width - 24
        spacing: 10
        XTextSearchField {
            id: field
            objectName: "inventorySearchField"
            width: searchRow.width - modeSwitch.width - searchRow.spacing
            hintText: Localizations.local.txtInventorySearchHint
            clearable: true
            text: picker.controller.searchText
            onEdited: (text) => { if (text !== picker.controller.searchText) picker.controller.searchText = text }
            onSuffixClicked: if (field.text.length > 0) picker.controller.searchText = ""
        }
        Row {
            id: modeSwitch
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                objectName: "inventoryModeLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: picker.controller.isPopularMode ? Localizations.local.txtInventoryPopular : Localizations.local.txtInventoryAll
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            OnOffSwitch {
                objectName: "inventoryModeSwitch"
                anchors.verticalCenter: parent.verticalCenter
                checked: picker.controller.isPopularMode
                onToggled: picker.controller.onToggleProductMode(!picker.controller.isPopularMode)
            }
        }
    }

    ListView {
        id: list
        objectName: "inventoryMaterialList"
        y: searchRow.y + searchRow.height + 8
        width: picker.width
        height: picker.height - list.y
        clip: true
        model: picker.controller.categories
        onDragEnded: if (list.contentY < -60) picker.controller.refreshPicker()
        delegate: Column {
            id: section
            required property var modelData
            required property int index
            width: list.width
            Rectangle {
                width: section.width
                height: 50
                color: ThemeConfig.primary
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    verticalAlignment: Text.AlignVCenter
                    text: section.modelData.categoryName
                    color: "white"
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
            }
            Grid {
                id: grid
                x: 12
                topPadding: 12
                bottomPadding: 12
                width: section.width - 24
                columns: 4
                spacing: 8
                readonly property real cell: Math.min((grid.width - grid.spacing * 3) / 4, 120)
                Repeater {
                    model: section.modelData.materials
                    delegate: Item {
                        id: tile
                        required property var modelData
                        required property int index
                        objectName: "inventoryMaterial_" + tile.modelData.name
                        width: grid.cell
                        height: picker.controller.imageIconEnabled ? 45 + 40 : 70
                        ProductTextTile {
                            width: Math.min(70, grid.cell)
                            height: 70
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: !picker.controller.imageIconEnabled
                            name: tile.modelData.name
                            categoryId: tile.modelData.categoryId
                            materialId: tile.modelData.materialId
                        }
                        Column {
                            visible: picker.controller.imageIconEnabled
                            width: parent.width
                            spacing: 4
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 45
                                height: 45
                                radius: 22.5
                                border.width: 1
                                border.color: ThemeConfig.primary
                                clip: true
                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    fillMode: Image.PreserveAspectCrop
                                    source: picker.controller.imageIconEnabled ? (tile.modelData.image ?? "") : ""
                                }
                            }
                            Text {
                                width: parent.width
                                text: tile.modelData.name
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                                font.bold: true
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: picker.chosen(section.index, tile.index)
                        }
                    }
                }
            }
        }
    }
}
