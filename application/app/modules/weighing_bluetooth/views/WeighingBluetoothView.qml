pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-bluetooth": the BLE devices the backend reports, each with "Connect" (or "Connecting" for
// the one being tested); pulled down it reads the list again. Without an adapter, or with it off, it says so.
Page {
    id: page
    required property WeighingBluetoothController controller

    readonly property color primary: ThemeConfig.primary
    readonly property bool landscape: page.controller.landscapeLayout
    readonly property bool ready: page.controller.isBluetoothSupported && page.controller.isBluetoothTurnedOn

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
            text: Localizations.local.txtScaleBluetoothPickerTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? 22 : 20
            font.weight: Font.Medium
        }
    }

    ColumnLayout {
        objectName: "bluetoothOff"
        visible: !page.ready
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/bluetooth_disabled_icon.svg"
            sourceSize.width: 96
            sourceSize.height: 96
        }
        Label {
            objectName: "bluetoothOffText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.controller.isBluetoothSupported ? Localizations.local.txtScaleTurnOnBluetooth
                                                       : Localizations.local.txtScaleNoBluetooth
            color: ThemeConfig.alertRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
    }

    Label {
        objectName: "noScale"
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.height * 0.4 - height / 2
        visible: page.ready && page.controller.devices.count === 0
        text: Localizations.local.txtScaleNoScale
        color: page.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 18
    }

    ListView {
        id: list
        objectName: "deviceList"
        anchors.fill: parent
        anchors.margins: 16
        visible: page.ready
        spacing: 8
        clip: true
        model: page.controller.devices
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.refresh()
        }
        header: Item {
            width: list.width
            height: page.controller.isRefreshing ? 40 : 0
            BusyIndicator {
                anchors.centerIn: parent
                running: page.controller.isRefreshing
                visible: page.controller.isRefreshing
                height: 32
                width: 32
            }
        }
        // Without devices the list is one box of 80 % of the screen, so that it can still be pulled.
        footer: Item {
            width: list.width
            height: page.controller.devices.count === 0 ? page.height * 0.8 : 0
        }

        delegate: Rectangle {
            id: row
            required property int index
            required property string title
            required property string subtitle
            required property bool connecting
            width: list.width
            implicitHeight: 64
            radius: 12
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12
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
                    enabled: !page.controller.isConnecting
                    text: row.connecting ? Localizations.local.txtScaleDeviceConnecting
                                         : Localizations.local.txtScaleDeviceConnect
                    onClicked: page.controller.connectRow(row.index)
                }
            }
        }
    }
}
