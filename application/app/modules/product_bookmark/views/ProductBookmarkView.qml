pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/product-bookmark": one white card per category with a tick box per material. Back asks the controller,
// which saves the ticks and closes the screen when it may.
ScreenPage {
    id: page
    required property ProductBookmarkController controller
    title: Localizations.local.txtBookmarkTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading
    handlesBack: true
    onBackRequested: page.controller.back()

    above: ColumnLayout {
        width: page.width
        spacing: 8
        Rectangle {
            objectName: "offlineBanner"
            visible: page.controller.offline
            Layout.fillWidth: true
            implicitHeight: bannerText.implicitHeight + 8
            color: ThemeConfig.alertRed
            Label {
                id: bannerText
                anchors.centerIn: parent
                text: Localizations.local.txtBookmarkOfflineBanner
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
            }
        }
        XTextSearchField {
            id: searchField
            objectName: "bookmarkSearchField"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: page.landscape ? 52 : 44
            hintText: Localizations.local.txtMaterialSearchHint
            onEdited: (text) => page.controller.searchProductMaterial(text)
        }
    }

    // A tick empties the search field; the list keeps its filter.
    function clearSearch() {
        searchField.text = ""
        searchField.focus = false
    }
    Component.onCompleted: page.controller.searchCleared.connect(page.clearSearch)

    ListView {
        id: list
        objectName: "productBookmarkList"
        anchors.fill: parent
        clip: true
        spacing: 12
        topMargin: 4
        bottomMargin: 12
        model: page.controller.categories
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            x: 12
            width: list.width - 24
            height: cardColumn.implicitHeight
            radius: 10
            color: "white"
            border.color: ThemeConfig.grey300
            Column {
                id: cardColumn
                width: card.width
                Label {
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 10
                    bottomPadding: 8
                    text: card.modelData.categoryName
                    elide: Text.ElideRight
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
                Rectangle { width: parent.width; height: 1; color: ThemeConfig.divider }
                Repeater {
                    model: card.modelData.materials
                    delegate: Item {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "bookmarkRow_" + row.modelData.name
                        width: cardColumn.width
                        height: 56
                        CheckBox {
                            id: box
                            objectName: "bookmarkBox_" + row.modelData.name
                            anchors.left: parent.left
                            anchors.leftMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            checked: row.modelData.checked
                            enabled: !page.controller.offline
                            onClicked: page.controller.toggle(card.index, row.index)
                        }
                        Item {
                            id: icon
                            anchors.left: box.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            ProductTextTile {
                                anchors.fill: parent
                                visible: !page.controller.imageIconEnabled
                                name: row.modelData.name
                                categoryId: row.modelData.categoryId
                                materialId: row.modelData.materialId
                            }
                            Item {
                                anchors.fill: parent
                                visible: page.controller.imageIconEnabled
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
                                    source: page.controller.imageIconEnabled ? row.modelData.image : ""
                                }
                            }
                        }
                        Label {
                            anchors.left: icon.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.name
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }
    }
}
