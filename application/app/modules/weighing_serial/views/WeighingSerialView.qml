pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-serial": the detected serial devices, each with "Connect"; without one, the driver hint.
Page {
    id: page
    required property WeighingSerialController controller

    readonly property color primary: ThemeConfig.primary
    readonly property bool landscape: page.controller.landscapeLayout

    background: Rectangle { color: ThemeConfig.pageBackground }

    header: ToolBar {
        height: page.landscape ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtScaleSerialPickerTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? 22 : 20
            font.weight: Font.Medium
        }
    }

    ColumnLayout {
        objectName: "noDevice"
        visible: page.controller.devices.count === 0
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtScaleNoDevice
            color: page.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 24
        }
        Label {
            objectName: "driverHint"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Localizations.local.txtScaleDriverHint
            color: ThemeConfig.grey700
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
    }

    ListView {
        id: list
        objectName: "deviceList"
        anchors.fill: parent
        anchors.margins: 16
        visible: page.controller.devices.count > 0
        spacing: 8
        clip: true
        model: page.controller.devices

        delegate: Rectangle {
            id: row
            required property int index
            required property string title
            required property string subtitle
            width: list.width
            implicitHeight: 64
            radius: 12
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12
                Image {
                    source: "qrc:/Vantora/assets/images/usb_icon.svg"
                    sourceSize.width: 28
                    sourceSize.height: 28
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: row.title
                        elide: Text.ElideRight
                        color: page.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 15
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.subtitle
                        elide: Text.ElideRight
                        color: ThemeConfig.grey700
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                }
                AppRoundButton {
                    objectName: "connect_" + row.index
                    text: Localizations.local.txtScaleDeviceConnect
                    onClicked: page.controller.connectRow(row.index)
                }
            }
        }
    }
}
