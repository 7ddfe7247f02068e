pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/camera-add": the saved cameras in stored order, the default ones marked "Main", each opening the
// camera form; the add icon and the empty view's button open it to add one.
ScreenPage {
    id: page
    required property CameraAddController controller

    readonly property real textSize: page.landscape ? 18 : 15
    readonly property var texts: page.controller.texts

    title: Localizations.local.txtToolCameras
    landscape: page.controller.landscapeLayout
    // The reload after the form: the veil with the loading animation.
    loading: page.controller.isLoading

    actions: ToolButton {
        objectName: "cameraAddButton"
        text: "+"
        font.pixelSize: page.landscape ? 30 : 26
        font.bold: true
        Material.foreground: "white"
        onClicked: page.controller.addCamera()
    }

    ListView {
        id: list
        objectName: "cameraList"
        anchors.fill: parent
        anchors.margins: 16
        visible: !page.controller.isLoading
        spacing: 12
        clip: true
        model: page.controller.cards
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.refresh()
        }
        header: Item {
            width: list.width
            height: page.controller.isRefreshing ? 40 : 0
            BusyIndicator {
                objectName: "refreshIndicator"
                anchors.centerIn: parent
                running: page.controller.isRefreshing
                visible: page.controller.isRefreshing
                height: 32
                width: 32
            }
        }

        delegate: Rectangle {
            id: card
            required property int index
            required property string name
            required property string address
            required property bool setDefault

            objectName: "cameraCard_" + card.index
            width: list.width
            implicitHeight: Math.max(64, content.implicitHeight + 24)
            radius: 12
            color: "white"
            border.width: 1
            border.color: ThemeConfig.grey300

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.editCamera(card.index)
            }

            RowLayout {
                id: content
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "cameraName"
                            Layout.maximumWidth: content.width - 120
                            text: card.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.bold: true
                            font.pixelSize: page.textSize
                        }
                        Rectangle {
                            objectName: "mainBadge"
                            visible: card.setDefault
                            implicitWidth: badgeText.implicitWidth + 16
                            implicitHeight: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: ThemeConfig.primary
                            Label {
                                id: badgeText
                                anchors.centerIn: parent
                                text: Localizations.local.txtScaleMainBadge
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                    Label {
                        objectName: "cameraAddress"
                        Layout.fillWidth: true
                        text: card.address
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ThemeConfig.grey700
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.landscape ? 15 : 13
                    }
                }
                Chevron {
                    rotation: -90
                }
            }
        }
    }

    ColumnLayout {
        objectName: "cameraEmptyView"
        visible: !page.controller.isLoading && page.controller.isEmpty
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: 100
            sourceSize.height: 100
            Layout.preferredWidth: 100
            Layout.preferredHeight: 100
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: page.texts.listEmpty
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize + 2
        }
        AppRoundButton {
            objectName: "cameraEmptyAddButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 140
            text: page.texts.listAdd
            fontSize: page.textSize
            onClicked: page.controller.addCamera()
        }
    }
}
