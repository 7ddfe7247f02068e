pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/printer-connection-new": the printers the search finds, each with "Connect", which takes it into the
// printer form and closes the screen. A pull down searches again while no search runs.
ScreenPage {
    id: page
    required property PrinterConnectionController controller
    title: Localizations.local.txtPrinterSearchTitle
    landscape: page.controller.landscapeLayout

    above: RowLayout {
        objectName: "printerSearching"
        x: 16
        width: page.width - 32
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
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (list.contentY < -60) page.controller.refresh()
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "printerFound" + row.index
            width: list.width
            implicitHeight: 64
            radius: 10
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                spacing: 10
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
                    objectName: "printerConnect" + row.index
                    Layout.preferredWidth: 110
                    text: Localizations.local.txtPrinterConnect
                    onClicked: page.controller.connectRow(row.index)
                }
            }
        }
    }
}
