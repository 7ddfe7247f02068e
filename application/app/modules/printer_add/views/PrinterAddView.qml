pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/printer-add": the print settings card and the saved printers, or the empty state. Pulling the list
// down reloads it.
Page {
    id: page
    required property PrinterAddController controller

    background: Rectangle { color: ThemeConfig.settingsBackground }

    header: ToolBar {
        height: page.controller.landscapeLayout ? 60 : 56
        background: Rectangle { color: ThemeConfig.primary }
        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtPrinterListTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
        ToolButton {
            objectName: "printerAddPlus"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            onClicked: page.controller.addPrinter()
            contentItem: Item {
                Rectangle { anchors.centerIn: parent; width: 22; height: 3; radius: 1.5; color: "white" }
                Rectangle { anchors.centerIn: parent; width: 3; height: 22; radius: 1.5; color: "white" }
            }
        }
    }

    // A forward arrow.
    component Forward: Item {
        implicitWidth: 18
        implicitHeight: 18
        Chevron {
            anchors.centerIn: parent
            rotation: -90
        }
    }

    Flickable {
        id: list
        objectName: "printerList"
        anchors.fill: parent
        visible: !page.controller.isLoading && !page.controller.isEmpty
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (list.contentY < -60) page.controller.refresh()

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: list.width - 32
            spacing: 10

            AbstractButton {
                objectName: "printerSettingCard"
                Layout.fillWidth: true
                implicitHeight: 56
                onClicked: page.controller.openSettings()
                background: Rectangle { radius: 10; color: "white" }
                contentItem: RowLayout {
                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 14
                        text: Localizations.local.txtPrintSettingsTitle
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 16
                    }
                    Forward { Layout.rightMargin: 14 }
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: Localizations.local.txtPrinterListCaption
                color: ThemeConfig.grey700
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            Repeater {
                model: page.controller.cards
                delegate: AbstractButton {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "printerCard" + card.index
                    Layout.fillWidth: true
                    implicitHeight: card.implicitContentHeight + 24
                    onClicked: page.controller.editPrinter(card.index)
                    background: Rectangle { radius: 10; color: "white" }
                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 14
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6
                                Label {
                                    objectName: "printerName" + card.index
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: implicitWidth
                                    text: card.modelData.name
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.bold: true
                                    font.pixelSize: 16
                                }
                                Rectangle {
                                    objectName: "printerMain" + card.index
                                    visible: card.modelData.isDefault
                                    implicitWidth: 44
                                    implicitHeight: 20
                                    radius: 6
                                    color: ThemeConfig.connectedGreen
                                    Label {
                                        anchors.centerIn: parent
                                        text: "Main"
                                        color: "white"
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 11
                                    }
                                }
                                Item { Layout.fillWidth: true }
                            }
                            Label {
                                visible: card.modelData.address !== ""
                                Layout.fillWidth: true
                                text: card.modelData.address
                                wrapMode: Text.WrapAnywhere
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                color: ThemeConfig.grey700
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 13
                            }
                            Label {
                                visible: card.modelData.paperSize !== ""
                                Layout.fillWidth: true
                                text: card.modelData.paperSize
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                color: ThemeConfig.grey700
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 13
                            }
                        }
                        Image {
                            objectName: "printerIcon" + card.index
                            visible: card.modelData.icon !== ""
                            source: card.modelData.icon
                            sourceSize.width: 26
                            sourceSize.height: 26
                            Layout.preferredWidth: 26
                            Layout.preferredHeight: 26
                        }
                        Forward { Layout.rightMargin: 14 }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "printerEmpty"
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 360)
        visible: !page.controller.isLoading && page.controller.isEmpty
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: 96
            sourceSize.height: 96
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtPrinterListEmpty
            color: ThemeConfig.grey700
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
        Button {
            objectName: "printerEmptyAdd"
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtPrinterListAdd
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
            Material.background: ThemeConfig.primary
            Material.foreground: "white"
            onClicked: page.controller.addPrinter()
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        visible: page.controller.isLoading
    }
}
