pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The material picker of the right panel: a search field and the popular/all switch above the catalogue,
// one coloured bar per category and its materials five to a row. A new menu starts on the popular view.
Item {
    id: menu
    required property QtObject host
    property color accentColor: ThemeConfig.primary
    property bool usePlaceholderImages: false
    property bool imageIconEnabled: true

    // Each opening starts again on the popular view with an empty search.
    function reset() {
        searchField.text = ""
        search.searchText = ""
        search.popularOnly = true
    }
    onVisibleChanged: if (menu.visible) menu.reset()

    ProductSearchMenu {
        id: search
        host: menu.host
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            XTextFormFieldLandscape {
                id: searchField
                objectName: "materialSearchField"
                Layout.fillWidth: true
                hintText: Localizations.local.txtMaterialSearchHint
                onEdited: (text) => { search.searchText = text }
            }
            Label {
                objectName: "materialPopularLabel"
                text: search.popularOnly ? Localizations.local.txtMaterialPopular : Localizations.local.txtMaterialAll
                color: menu.accentColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeBodyFontSize
            }
            Switch {
                objectName: "materialPopularSwitch"
                checkable: false
                checked: search.popularOnly
                Material.accent: menu.accentColor
                onClicked: search.popularOnly = !search.popularOnly
            }
        }

        ListView {
            id: list
            objectName: "materialList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: search.rows
            reuseItems: true
            delegate: Item {
                id: row
                required property bool isHeader
                required property string categoryName
                required property int categoryId
                required property int first
                required property int count
                required property var names
                required property var images
                required property var selectable
                width: ListView.view.width
                // A category bar tall enough for its scaled name.
                height: row.isHeader ? Math.max(SizeHelper.scaledHeight(36), SizeHelper.landscapeBodyFontSize * 1.8) : row.width / 5

                Rectangle {
                        anchors.fill: parent
                        visible: row.isHeader
                        color: menu.accentColor
                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            verticalAlignment: Text.AlignVCenter
                            text: row.categoryName
                            color: "white"
                            elide: Text.ElideRight
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: SizeHelper.landscapeBodyFontSize
                        }
                }
                Row {
                        id: tileRow
                        readonly property real side: row.width / 5
                        visible: !row.isHeader
                        height: tileRow.side
                        Repeater {
                            model: row.isHeader ? 0 : row.count
                            delegate: Item {
                                id: tile
                                required property int index
                                readonly property bool canChoose: row.selectable[tile.index] === true
                                objectName: "materialTile_" + row.names[tile.index]
                                width: tileRow.side
                                height: tileRow.side
                                opacity: tile.canChoose ? 1 : 0.5

                                Column {
                                    anchors.centerIn: parent
                                    width: parent.width - 8
                                    spacing: 2
                                    visible: menu.imageIconEnabled
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: Math.min(SizeHelper.scaledWidth(16), tile.height * 0.55)
                                        height: width
                                        radius: width / 2
                                        color: "white"
                                        border.color: ThemeConfig.primary
                                        border.width: 1
                                        clip: true
                                        Image {
                                            anchors.fill: parent
                                            anchors.margins: 2
                                            sourceSize.width: width
                                            asynchronous: true
                                            fillMode: Image.PreserveAspectCrop
                                            // Offline or without a picture: the placeholder, no request.
                                            source: menu.usePlaceholderImages || row.images[tile.index] === ""
                                                    ? "qrc:/Vantora/assets/images/default_placeholder.svg"
                                                    : row.images[tile.index]
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        text: row.names[tile.index]
                                        horizontalAlignment: Text.AlignHCenter
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        color: ThemeConfig.primary
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                                    }
                                }
                                ProductTextTile {
                                    anchors.fill: parent
                                    anchors.margins: 4
                                    visible: !menu.imageIconEnabled
                                    name: row.names[tile.index]
                                    categoryId: row.categoryId
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: search.choose(row.first + tile.index)
                                }
                            }
                        }
                    }
            }
        }
    }
}
