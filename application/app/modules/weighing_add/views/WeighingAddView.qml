pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-add": the saved scales by kind, the default one marked "Main", and the cards that add one.
ScreenPage {
    id: page
    required property WeighingAddController controller

    readonly property color primary: ThemeConfig.primary

    title: Localizations.local.txtScaleListTitle
    landscape: page.controller.landscapeLayout
    // The reload after the editor: the veil with the loading animation.
    loading: page.controller.isLoading

    ListView {
        id: list
        objectName: "scaleList"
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

        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property string name
            required property string deviceName
            required property string icon
            required property bool setDefault

            width: list.width
            height: row.kind === "or" ? orLabel.implicitHeight + 8 : card.implicitHeight

            Label {
                id: orLabel
                objectName: "orText"
                visible: row.kind === "or"
                anchors.centerIn: parent
                text: Localizations.local.txtScaleOr
                color: page.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.landscape ? 18 : 16
            }

            Rectangle {
                id: card
                objectName: row.kind === "tool" ? "scaleCard_" + row.name : row.kind + "Card"
                visible: row.kind !== "or"
                anchors.fill: parent
                implicitHeight: Math.max(64, content.implicitHeight + 24)
                radius: 12
                color: "white"
                border.width: 1
                border.color: ThemeConfig.grey300

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.openCard(row.index)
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
                                Layout.fillWidth: row.kind !== "tool"
                                Layout.maximumWidth: row.kind === "tool" ? content.width - 120 : content.width - 40
                                text: row.kind === "tool" ? row.name
                                      : row.kind === "addSerial" ? Localizations.local.txtScaleAddSerialTitle
                                      : Localizations.local.txtScaleAddBluetoothTitle
                                horizontalAlignment: row.kind === "addBluetooth" ? Text.AlignHCenter : Text.AlignLeft
                                elide: Text.ElideRight
                                wrapMode: row.kind === "tool" ? Text.NoWrap : Text.Wrap
                                maximumLineCount: row.kind === "tool" ? 1 : 2
                                color: page.primary
                                font.family: ThemeConfig.fontFamily
                                font.bold: true
                                font.pixelSize: page.landscape ? 18 : 16
                            }
                            Rectangle {
                                objectName: "mainBadge"
                                visible: row.kind === "tool" && row.setDefault
                                implicitWidth: badgeText.implicitWidth + 16
                                implicitHeight: badgeText.implicitHeight + 4
                                radius: height / 2
                                color: page.primary
                                Label {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: Localizations.local.txtScaleMainBadge
                                    color: "white"
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 12
                                }
                            }
                            Item { Layout.fillWidth: row.kind === "tool" }
                        }
                        Label {
                            visible: text.length > 0
                            text: row.kind === "tool" ? row.deviceName
                                  : row.kind === "addSerial" ? Localizations.local.txtScaleAddSerialLimit : ""
                            color: ThemeConfig.grey700
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: page.landscape ? 15 : 13
                        }
                    }
                    Image {
                        visible: row.kind === "tool" && row.icon.length > 0
                        source: row.icon
                        sourceSize.width: 28
                        sourceSize.height: 28
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                    }
                    Chevron {
                        visible: row.kind === "addSerial"
                        rotation: -90
                    }
                }
            }
        }
    }
}
