pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/pack_weighing": the stock packs of the current material that leave with this sell load. The page works
// on the controller's working choice; only "เลือก" commits it.
ScreenPage {
    id: page
    objectName: "WeighingPackPage"
    required property WeighingController controller

    readonly property color dark: ThemeConfig.textColor

    title: page.controller.packPageTitle
    barColor: ThemeConfig.sellingPrimary
    landscape: page.controller.isLandscapeLayout
    loading: page.controller.isInventoryPackLoaded
    empty: !page.controller.hasPackProducts
    emptyText: Localizations.local.txtPackPageEmpty

    Component.onCompleted: page.controller.initTemp()

    footer: Button {
        objectName: "packSelectButton"
        height: page.landscape ? 64 : 56
        text: Localizations.local.txtPackPageSelect
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 18
        Material.foreground: "white"
        background: Rectangle {
            color: page.controller.hasTickedTempPack ? ThemeConfig.sellingPrimary : ThemeConfig.grey500
        }
        onClicked: page.controller.saveSelection()
    }

    ListView {
        id: list
        objectName: "packList"
        anchors.fill: parent
        anchors.margins: page.landscape ? 12 : 8
        spacing: 8
        clip: true
        model: page.controller.packPageRows

        delegate: Rectangle {
            id: row
            required property int index
            required property string dateText
            required property string iconPath
            required property string volumeText
            required property string remark
            required property string image
            required property bool checked
            required property bool pending

            objectName: "packRow_" + row.index
            width: list.width
            height: page.landscape ? 80 : 72
            radius: 8
            color: "white"
            border.width: 1
            border.color: ThemeConfig.grey300

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.tapPackPageRow(row.index)
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: page.landscape ? 12 : 8
                anchors.rightMargin: page.landscape ? 12 : 8
                spacing: page.landscape ? 10 : 6

                Label {
                    text: row.dateText
                    color: page.dark
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.landscape ? 14 : 12
                }
                Image {
                    Layout.preferredWidth: page.landscape ? 32 : 24
                    Layout.preferredHeight: page.landscape ? 32 : 24
                    sourceSize.width: 32
                    sourceSize.height: 32
                    source: row.iconPath
                    fillMode: Image.PreserveAspectFit
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: row.volumeText
                        color: page.dark
                        elide: Text.ElideRight
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: row.remark.length > 0
                        text: row.remark
                        color: ThemeConfig.grey700
                        elide: Text.ElideRight
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                    }
                }
                Rectangle {
                    objectName: "packPhoto_" + row.index
                    Layout.preferredWidth: page.landscape ? 64 : 44
                    Layout.preferredHeight: page.landscape ? 64 : 44
                    radius: 8
                    clip: true
                    color: ThemeConfig.grey300
                    Image {
                        id: photo
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectCrop
                        source: row.image.length === 0 || photo.status === Image.Error
                                ? "qrc:/Vantora/assets/images/no_img_ic.svg" : row.image
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (row.image.length > 0)
                                PhotoFullScreenViewer.open([{ imageUrl: row.image }], 0)
                            else
                                page.controller.tapPackPageRow(row.index)
                        }
                    }
                }
                Rectangle {
                    objectName: "packTick_" + row.index
                    Layout.preferredWidth: 26
                    Layout.preferredHeight: 26
                    radius: 4
                    border.width: 2
                    border.color: row.pending || page.controller.lockedPackIdsSet ? ThemeConfig.grey500 : page.dark
                    color: row.pending || (row.checked && page.controller.lockedPackIdsSet) ? ThemeConfig.grey500
                         : row.checked ? page.dark : "white"
                    Label {
                        anchors.centerIn: parent
                        visible: row.checked || row.pending
                        text: "\u2713"
                        color: "white"
                        font.pixelSize: 18
                        font.bold: true
                    }
                }
            }
        }
    }
}
