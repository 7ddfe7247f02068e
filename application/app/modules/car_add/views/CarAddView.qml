pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/car-add": the shop's cars with the search; a tap picks the car for the weighing screen or opens it
// in the car form. Online the list grows a page at a time while its loading row shows.
ScreenPage {
    id: page
    required property CarAddController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 18 : 15
    readonly property bool showsList: page.controller.isLoading || page.controller.carCount > 0

    title: Localizations.local.txtCarListTitle
    landscape: page.controller.landscapeLayout

    actions: ToolButton {
        objectName: "carAddButton"
        visible: !page.offline
        text: "+"
        font.pixelSize: page.landscape ? 30 : 26
        font.bold: true
        onClicked: page.controller.addCar()
    }

    above: ColumnLayout {
        width: page.width
        spacing: 8
        Rectangle {
            objectName: "offlineBanner"
            visible: page.offline
            Layout.fillWidth: true
            implicitHeight: bannerText.implicitHeight + 8
            color: ThemeConfig.alertRed
            Label {
                id: bannerText
                anchors.centerIn: parent
                text: Localizations.local.txtCarOfflineBanner
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
        }
        XTextSearchField {
            id: search
            objectName: "carSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: page.offline ? 0 : 8
            hintText: Localizations.local.txtCarSearchHint
            text: page.controller.searchText
            onEdited: (text) => {
                if (text !== page.controller.searchText)
                    page.controller.searchText = text
            }
        }
    }

    // The opener's text found nothing: the field takes the focus with its text selected, so typing replaces it.
    Component.onCompleted: page.controller.selectSearchTextRequested.connect(() => {
        search.forceActiveFocus()
        search.selectAll()
    })

    ListView {
        id: list
        objectName: "carList"
        anchors.fill: parent
        visible: page.showsList
        clip: true
        model: page.controller.carRows
        onAtYEndChanged: {
            if (list.atYEnd && list.count > 0)
                page.controller.loadMore()
        }
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.refresh()
        }

        delegate: Item {
            id: row
            required property int index
            required property var modelData

            objectName: "carRow_" + row.index
            width: list.width
            implicitHeight: page.landscape ? 60 : 52

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openCar(row.index)
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                Label {
                    objectName: "carListText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    text: row.modelData.listText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                }
                Label {
                    objectName: "carOwnerName"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.ownerName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ThemeConfig.grey700
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                }
                Image {
                    objectName: "carMemberIcon"
                    visible: row.modelData.isMember
                    source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
            }
            Rectangle {
                visible: row.index < list.count - 1
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: ThemeConfig.divider
            }
        }

        // The row after the cars while the server may hold more: the first load shows only this row.
        footer: Item {
            objectName: "carLoadingRow"
            width: list.width
            height: page.controller.canLoadMore ? Math.max(80, page.height - 120) : 0
            visible: page.controller.canLoadMore
            LoadingWidget {
                anchors.centerIn: parent
                visible: parent.visible
            }
        }
    }

    ColumnLayout {
        objectName: "carEmptyView"
        visible: !page.showsList
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: page.landscape ? 120 : 96
            sourceSize.height: page.landscape ? 120 : 96
            Layout.preferredWidth: page.landscape ? 120 : 96
            Layout.preferredHeight: page.landscape ? 120 : 96
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtCarEmpty
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize + 2
        }
        Button {
            id: emptyAdd
            objectName: "carEmptyAddButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 140
            Layout.minimumHeight: 44
            text: Localizations.local.txtCarEmptyAdd
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            background: Rectangle {
                radius: 8
                color: ThemeConfig.primary
                opacity: emptyAdd.down ? 0.8 : 1
            }
            contentItem: Label {
                text: emptyAdd.text
                font: emptyAdd.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: page.controller.addCar()
        }
    }
}
