pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/camera-search": the addresses that answered the last scan; a tap closes the route with the address.
ScreenPage {
    id: page
    required property CameraSearchController controller

    title: page.controller.title
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    Component.onCompleted: page.controller.onReady()

    ListView {
        id: list
        objectName: "cameraSearchList"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        clip: true
        model: page.controller.foundAddresses
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.refresh()
        }
        header: Item {
            width: list.width
            height: page.controller.isRefreshing ? 40 : 0
        }
        delegate: Rectangle {
            id: row
            required property string modelData
            required property int index
            objectName: "foundAddress_" + row.index
            width: list.width
            implicitHeight: 56
            radius: 8
            color: "white"
            Label {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                text: row.modelData
                elide: Text.ElideRight
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: page.landscape ? 18 : 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.choose(row.modelData)
            }
        }
    }

    ColumnLayout {
        objectName: "cameraSearchEmpty"
        visible: page.controller.foundAddresses.length === 0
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
            text: page.controller.emptyText
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? 20 : 17
        }
    }
}
