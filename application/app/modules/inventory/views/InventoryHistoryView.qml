pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/inventory-history": the stock movements by day, today or every loaded day, searched by bill code; a
// tap opens the entry's stock card. Offline the filters are hidden and the list cannot be pulled.
ScreenPage {
    id: page
    required property InventoryController controller
    title: Localizations.local.txtInventoryHistoryTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoadingHistory

    component Filter: Button {
        id: filter
        property bool selected: false
        height: 40
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        Material.background: filter.selected ? ThemeConfig.primary : "white"
        Material.foreground: filter.selected ? "white" : ThemeConfig.primary
    }
    component Products: Flow {
        id: flow
        property var products: []
        spacing: 6
        Repeater {
            model: flow.products
            delegate: Column {
                id: tile
                required property var modelData
                width: 56
                spacing: 2
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    radius: 20
                    border.width: 1
                    border.color: ThemeConfig.primary
                    clip: true
                    Image {
                        anchors.fill: parent
                        anchors.margins: 1
                        fillMode: Image.PreserveAspectCrop
                        source: page.controller.imageIconEnabled && !page.controller.offline ? tile.modelData.image : ""
                    }
                }
                Text {
                    width: tile.width
                    text: tile.modelData.name
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 11
                }
            }
        }
    }

    above: Row {
        id: searchRow
        x: 12
        width: page.width - 24
        spacing: 8
        XTextSearchField {
            objectName: "inventoryHistorySearch"
            width: searchRow.width - (filters.visible ? filters.width + searchRow.spacing : 0)
            hintText: Localizations.local.txtInventoryHistoryHint
            text: page.controller.historySearch
            onEdited: (text) => { if (text !== page.controller.historySearch) page.controller.historySearch = text }
        }
        Row {
            id: filters
            visible: !page.controller.offline
            spacing: 6
            Filter {
                objectName: "inventoryHistory30Days"
                text: Localizations.local.txtInventoryHistory30Days
                selected: page.controller.isShow30Days
                onClicked: {
                    page.forceActiveFocus()
                    page.controller.showHistory30Days()
                }
            }
            Filter {
                objectName: "inventoryHistoryToday"
                text: Localizations.local.txtInventoryHistoryToday
                selected: !page.controller.isShow30Days
                onClicked: {
                    page.forceActiveFocus()
                    page.controller.showHistoryToday()
                }
            }
        }
    }

    Column {
        objectName: "inventoryHistoryEmpty"
        anchors.centerIn: parent
        visible: !page.controller.isLoadingHistory && page.controller.historyEmpty
        spacing: 8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            source: "qrc:/Vantora/assets/images/home_inventory_icon.svg"
        }
        Text {
            text: Localizations.local.txtInventoryHistoryEmpty
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
    }

    Flickable {
        id: list
        objectName: "inventoryHistoryList"
        anchors.fill: parent
        visible: !page.controller.isLoadingHistory && !page.controller.historyEmpty
        contentHeight: days.height
        clip: true
        interactive: true
        onDragEnded: if (!page.controller.offline && list.contentY < -60) page.controller.refreshHistory()
        Column {
            id: days
            width: list.width
            Repeater {
                model: page.controller.historyDays
                delegate: Column {
                    id: day
                    required property var modelData
                    required property int index
                    width: days.width
                    Rectangle {
                        width: day.width
                        height: 40
                        color: ThemeConfig.primary
                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            verticalAlignment: Text.AlignVCenter
                            text: day.modelData.date
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 15
                        }
                    }
                    Text {
                        visible: day.modelData.entries.length === 0
                        width: day.width
                        height: 60
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: Localizations.local.txtInventoryHistoryEmpty
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 15
                    }
                    Repeater {
                        model: day.modelData.entries
                        delegate: Item {
                            id: entry
                            required property var modelData
                            required property int index
                            objectName: "inventoryHistoryEntry_" + entry.modelData.outCode
                            width: day.width
                            height: Math.max(outColumn.height, inColumn.height) + 24
                            Image {
                                id: icon
                                x: 12
                                y: 12
                                width: 36
                                height: 36
                                source: entry.modelData.transform ? "qrc:/Vantora/assets/images/inventory_menu2.svg"
                                                                  : "qrc:/Vantora/assets/images/inventory_menu1.svg"
                            }
                            readonly property real columnWidth: (entry.width - icon.width - 24 - 36 - 16) / 2
                            Column {
                                id: outColumn
                                x: icon.x + icon.width + 8
                                y: 12
                                width: entry.columnWidth
                                spacing: 4
                                Text {
                                    width: outColumn.width
                                    text: entry.modelData.outCode
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 14
                                    font.bold: true
                                }
                                Products { width: outColumn.width; products: entry.modelData.outProducts }
                            }
                            Text {
                                visible: entry.modelData.transform
                                x: outColumn.x + outColumn.width + 6
                                y: 14
                                width: 24
                                text: "→"
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 18
                            }
                            Column {
                                id: inColumn
                                x: outColumn.x + outColumn.width + 36
                                y: 12
                                width: entry.columnWidth
                                spacing: 4
                                visible: entry.modelData.transform
                                Text {
                                    width: inColumn.width
                                    text: entry.modelData.inCode
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 14
                                    font.bold: true
                                }
                                Products { width: inColumn.width; products: entry.modelData.inProducts }
                            }
                            Rectangle {
                                visible: entry.index < day.modelData.entries.length - 1
                                anchors.bottom: parent.bottom
                                x: 12
                                width: entry.width - 24
                                height: 1
                                color: ThemeConfig.grey300
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: page.controller.openHistoryEntry(day.index, entry.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
