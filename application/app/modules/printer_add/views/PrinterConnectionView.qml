pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/printer-connection": the printers the search finds, a tap picks one (the check mark), "Connect" and
// "Disconnect" for the picked one, and a text test ticket per printer.
ScreenPage {
    id: page
    required property PrinterConnectionController controller
    title: Localizations.local.txtPrinterSearchTitle
    landscape: page.controller.landscapeLayout

    above: ColumnLayout {
        x: 16
        width: page.width - 32
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppRoundButton {
                objectName: "printerConnectCurrent"
                Layout.fillWidth: true
                style: page.controller.canConnect ? "filled" : "grey"
                text: Localizations.local.txtPrinterConnect
                onClicked: page.controller.connectCurrent()
            }
            AppRoundButton {
                objectName: "printerDisconnectCurrent"
                Layout.fillWidth: true
                style: page.controller.canDisconnect ? "filled" : "grey"
                text: Localizations.local.txtPrinterDisconnect
                onClicked: page.controller.disconnectCurrent()
            }
        }
        RowLayout {
            objectName: "printerSearching"
            Layout.fillWidth: true
            visible: page.controller.isScanning
            spacing: 8
            BusyIndicator {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                running: page.controller.isScanning
            }
            Label {
                Layout.fillWidth: true
                text: Localizations.local.txtPrinterSearching
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }
    }

    Label {
        objectName: "printerNotFound"
        anchors.centerIn: parent
        visible: page.controller.rows.length === 0
        text: Localizations.local.txtPrinterNotFound
        color: ThemeConfig.grey600
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 16
    }

    ListView {
        id: list
        objectName: "printerFoundList"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        clip: true
        model: page.controller.rows
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "printerFound" + row.index
            width: list.width
            implicitHeight: 64
            radius: 10
            color: "white"
            TapHandler { onTapped: page.controller.selectRow(row.index) }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                spacing: 10
                Label {
                    objectName: "printerChecked" + row.index
                    visible: row.modelData.checked
                    text: "✓"
                    color: ThemeConfig.connectedGreen
                    font.bold: true
                    font.pixelSize: 20
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.deviceName
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 15
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: row.modelData.address !== ""
                        text: row.modelData.address
                        elide: Text.ElideRight
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                    }
                }
                AppRoundButton {
                    objectName: "printerTestTicket" + row.index
                    Layout.preferredWidth: 150
                    style: row.modelData.canPrint ? "filled" : "grey"
                    enabled: row.modelData.canPrint
                    text: Localizations.local.txtPrinterTestTicket
                    onClicked: page.controller.printTestRow(row.index)
                }
            }
        }
    }
}
