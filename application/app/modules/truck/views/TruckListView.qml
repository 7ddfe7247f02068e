pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/truck-list": the member's trucks with the licence search; a tap edits a truck or picks it.
ScreenPage {
    id: page
    required property TruckController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 16 : 14

    title: Localizations.local.txtTruckListTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading
    empty: !page.controller.isLoading && page.controller.truckCount === 0
    emptyText: Localizations.local.txtTruckEmpty

    actions: ToolButton {
        objectName: "truckAddButton"
        visible: !page.offline
        text: "+"
        font.pixelSize: page.landscape ? 30 : 26
        font.bold: true
        onClicked: page.controller.clearData("add")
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
                text: Localizations.local.txtTruckOfflineBanner
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
        }
        XTextSearchField {
            objectName: "truckSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: page.offline ? 0 : 8
            hintText: Localizations.local.txtTruckSearchHint
            onEdited: (text) => page.controller.filterTruckByFullLicense(text)
        }
        Label {
            objectName: "truckListHeading"
            visible: page.controller.truckCount > 0
            Layout.leftMargin: 16
            text: Localizations.local.txtTruckListHeading
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize + 2
        }
    }

    ListView {
        id: list
        objectName: "truckList"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        clip: true
        model: page.controller.truckRows
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.refresh()
        }

        delegate: Rectangle {
            id: card
            required property int index
            required property var modelData

            objectName: "truckCard_" + card.index
            width: list.width
            implicitHeight: Math.max(photo.height, details.implicitHeight) + 20
            radius: 10
            color: "white"
            border.width: 1
            border.color: ThemeConfig.grey300

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openTruck(card.index)
            }

            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10

                ColumnLayout {
                    id: details
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "truckLicence"
                        Layout.fillWidth: true
                        text: card.modelData.fullLicense
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: page.textSize + 2
                    }
                    Repeater {
                        model: [
                            { icon: "truck_ic.svg", name: "truckType", text: card.modelData.type },
                            { icon: "person_ic.svg", name: "truckDriver", text: card.modelData.name },
                            { icon: "phone_ic.svg", name: "truckTel", text: card.modelData.tel }
                        ]
                        delegate: RowLayout {
                            id: line
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 6
                            Image {
                                source: "qrc:/Vantora/assets/images/" + line.modelData.icon
                                sourceSize.width: 18
                                sourceSize.height: 18
                                Layout.preferredWidth: 18
                                Layout.preferredHeight: 18
                            }
                            Label {
                                objectName: line.modelData.name
                                Layout.fillWidth: true
                                text: line.modelData.text
                                elide: Text.ElideRight
                                color: ThemeConfig.grey700
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: page.textSize
                            }
                        }
                    }
                }

                Rectangle {
                    id: photo
                    objectName: "truckPhoto"
                    Layout.preferredWidth: page.landscape ? 96 : 80
                    Layout.preferredHeight: page.landscape ? 96 : 80
                    width: Layout.preferredWidth
                    height: Layout.preferredHeight
                    radius: 6
                    clip: true
                    color: ThemeConfig.grey300
                    readonly property bool hasPhoto: card.modelData.imageUrl.length > 0

                    Image {
                        id: picture
                        anchors.fill: parent
                        source: photo.hasPhoto ? card.modelData.imageUrl : "qrc:/Vantora/assets/images/suggest_no_image.svg"
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: photo.hasPhoto
                        sourceSize.width: photo.width * 2
                        sourceSize.height: photo.height * 2
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        running: photo.hasPhoto && picture.status === Image.Loading
                        visible: running
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: photo.hasPhoto && picture.status === Image.Error
                        text: "!"
                        color: ThemeConfig.alertRed
                        font.bold: true
                        font.pixelSize: 24
                    }
                    // The photo opens the viewer instead of the row's action; the no-photo picture acts as the row.
                    MouseArea {
                        anchors.fill: parent
                        enabled: photo.hasPhoto
                        onClicked: page.controller.openPhoto(card.index)
                    }
                }
            }
        }
    }
}
