pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantora

// "/product-bookmark-search": per category a dark blue bar and a grid of four material buttons; an
// unavailable material is drawn at half opacity and stays tappable.
ScreenPage {
    id: page
    required property ProductBookmarkSearchController controller
    title: Localizations.local.txtAllProductsTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    above: XTextSearchField {
        objectName: "productSearchField"
        x: 12
        width: page.width - 24
        hintText: Localizations.local.txtMaterialSearchHint
        onEdited: (text) => page.controller.searchProductMaterial(text)
    }

    ListView {
        id: list
        objectName: "productBookmarkSearchList"
        anchors.fill: parent
        clip: true
        model: page.controller.categories
        delegate: Column {
            id: section
            required property var modelData
            required property int index
            width: list.width
            Rectangle {
                width: section.width
                height: 40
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
                // Four columns; on wide windows the buttons keep a button's size.
                readonly property real cell: Math.min((grid.width - grid.spacing * 3) / 4, 140)
                Repeater {
                    model: section.modelData.materials
                    delegate: Item {
                        id: button
                        required property var modelData
                        required property int index
                        objectName: "materialButton_" + button.modelData.name
                        width: grid.cell
                        height: page.controller.imageIconEnabled ? grid.cell + 36 : grid.cell
                        opacity: button.modelData.enabled ? 1 : 0.5
                        ProductTextTile {
                            anchors.fill: parent
                            visible: !page.controller.imageIconEnabled
                            name: button.modelData.name
                            categoryId: button.modelData.categoryId
                            materialId: button.modelData.materialId
                        }
                        Column {
                            visible: page.controller.imageIconEnabled
                            width: parent.width
                            spacing: 4
                            Item {
                                width: grid.cell
                                height: grid.cell
                                // The placeholder stands in offline, without a picture, or while it cannot load.
                                Image {
                                    anchors.fill: parent
                                    visible: picture.status !== Image.Ready
                                    source: "qrc:/Vantora/assets/images/default_placeholder.svg"
                                }
                                Image {
                                    id: picture
                                    anchors.fill: parent
                                    fillMode: Image.PreserveAspectCrop
                                    source: page.controller.imageIconEnabled ? button.modelData.image : ""
                                }
                            }
                            Text {
                                width: parent.width
                                text: button.modelData.name
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.controller.choose(section.index, button.index)
                        }
                    }
                }
            }
        }
    }
}
