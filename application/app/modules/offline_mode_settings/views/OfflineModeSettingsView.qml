pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/offline-mode-settings": the offline switch with its notes, the last synchronisation with the sync
// button, the queued bills against the limit, and (while offline) the size of the queue.
Page {
    id: page
    required property OfflineModeSettingsController controller

    readonly property color primary: Material.primaryColor
    readonly property bool landscape: page.controller.isLandscapeImageEnabled

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 12
        color: "white"
        border.width: 1
        border.color: ThemeConfig.grey300

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 6
        }
    }
    component CardTitle: Label {
        Layout.fillWidth: true
        color: ThemeConfig.primary
        wrapMode: Text.Wrap
        font.family: ThemeConfig.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 17
    }
    component CardText: Label {
        Layout.fillWidth: true
        color: ThemeConfig.slateText
        wrapMode: Text.Wrap
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }

    header: ToolBar {
        height: page.landscape ? 72 : 56
        background: Rectangle { color: page.primary }

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2190"
            font.pixelSize: 24
            Material.foreground: "white"
            onClicked: Router.back()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtOfflineModeTitle
            color: "white"
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: cards
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 12

            Card {
                objectName: "offlineModeCard"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        CardTitle { text: Localizations.local.txtOfflineModeTitle }
                        CardText { text: Localizations.local.txtOfflineModeSubtitle }
                    }
                    Label {
                        objectName: "offlineSwitchText"
                        text: page.controller.isOfflineModeEnabled ? Localizations.local.txtOfflineSwitchOn
                                                                   : Localizations.local.txtOfflineSwitchOff
                        color: page.controller.isOfflineModeEnabled ? ThemeConfig.green800 : ThemeConfig.grey500
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: 15
                    }
                    Switch {
                        objectName: "offlineSwitch"
                        // It follows the store; a press only asks for the change.
                        checkable: false
                        checked: page.controller.isOfflineModeEnabled
                        Material.accent: ThemeConfig.green800
                        onClicked: page.controller.onOfflineModeEnabledSwitchPressed()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: notes.implicitHeight + 16
                    radius: 8
                    color: ThemeConfig.panelBackground
                    ColumnLayout {
                        id: notes
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 4
                        CardText { text: Localizations.local.txtOfflineNote1 }
                        CardText { text: Localizations.local.txtOfflineNote2 }
                        CardText { text: Localizations.local.txtOfflineNote3 }
                    }
                }
            }

            Card {
                objectName: "syncCard"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        CardTitle { text: Localizations.local.txtOfflineSyncTitle }
                        CardText {
                            objectName: "latestSync"
                            text: Localizations.local.txtOfflineLatestSync + " " + page.controller.latestSyncText
                        }
                    }
                    RoundButton {
                        objectName: "syncButton"
                        implicitWidth: 48
                        implicitHeight: 48
                        enabled: page.controller.canSynchronize
                        text: "\u21BB"
                        font.pixelSize: 22
                        Material.background: enabled ? page.primary : ThemeConfig.grey300
                        Material.foreground: enabled ? "white" : ThemeConfig.grey500
                        onClicked: page.controller.onCloudSynchronizingButtonPressed()
                    }
                }
            }

            Card {
                objectName: "countCard"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        CardTitle { text: Localizations.local.txtOfflineCountTitle }
                        CardText { text: Localizations.local.txtOfflineCountSubtitle }
                    }
                    Label {
                        objectName: "transactionCount"
                        text: page.controller.transactionCountText
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 17
                    }
                }
            }

            Card {
                objectName: "sizeCard"
                visible: page.controller.showsDatabaseSize
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CardTitle { text: Localizations.local.txtOfflineSizeTitle }
                    Label {
                        objectName: "databaseSize"
                        text: page.controller.databaseSizeText
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 17
                    }
                }
            }
        }
    }
}
