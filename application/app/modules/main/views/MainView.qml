pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/main": the shop's name and branch, the offline badge, the menu by right, today's totals and the
// version. Everything shown comes from the controller; the layout follows its landscape flag.
Page {
    id: page
    required property MainController controller

    readonly property color primary: Material.primaryColor
    readonly property bool landscape: page.controller.isLandscapeImageEnabled

    background: Rectangle { color: page.primary }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: page.landscape ? 12 : 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    objectName: "title"
                    Layout.maximumWidth: column.width * 0.7
                    text: page.controller.title
                    color: "white"
                    elide: Text.ElideRight
                    font.pixelSize: page.landscape ? 24 : 28
                    font.bold: true
                }
                Rectangle {
                    objectName: "offlineBadge"
                    visible: page.controller.isOfflineModeEnabled
                    color: ThemeConfig.red600
                    radius: height / 2
                    implicitWidth: badgeText.implicitWidth + 20
                    implicitHeight: badgeText.implicitHeight + 8
                    Label {
                        id: badgeText
                        anchors.centerIn: parent
                        text: Localizations.local.txtHomeOfflineBadge
                        color: "white"
                        font.bold: true
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.controller.openOfflineModeSettings()
                    }
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "branchLine"
                Layout.fillWidth: true
                visible: page.controller.branchLine.length > 0
                text: page.controller.branchLine
                color: "white"
                elide: Text.ElideRight
                font.pixelSize: page.landscape ? 16 : 18
            }

            GridLayout {
                objectName: "menuGrid"
                Layout.fillWidth: true
                columns: page.controller.menuColumnsFor(page.width)
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: page.controller.menu

                    delegate: Rectangle {
                        id: tile
                        required property string key
                        required property string label
                        required property string icon
                        required property bool dimmed
                        required property bool available
                        required property bool placeholder

                        objectName: "menu_" + tile.key
                        Layout.fillWidth: true
                        Layout.preferredHeight: page.landscape ? 110 : 120
                        radius: 16
                        color: tile.placeholder ? "transparent" : "white"
                        opacity: tile.dimmed || !tile.available ? 0.5 : 1.0

                        ColumnLayout {
                            visible: !tile.placeholder
                            anchors.centerIn: parent
                            width: parent.width - 12
                            spacing: 6
                            Image {
                                Layout.alignment: Qt.AlignHCenter
                                source: tile.icon
                                Layout.preferredWidth: page.landscape ? 40 : 44
                                Layout.preferredHeight: Layout.preferredWidth
                                sourceSize.width: 88
                                sourceSize.height: 88
                            }
                            Label {
                                // Longer labels (English, Myanmar) take two lines in a narrow tile.
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: tile.label
                                color: page.primary
                                font.pixelSize: page.landscape ? 14 : 16
                                font.bold: true
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: !tile.placeholder
                            onClicked: page.controller.openMenu(tile.key)
                        }
                    }
                }
            }

            Label {
                objectName: "today"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: page.controller.todayText
                color: "white"
                font.pixelSize: page.landscape ? 16 : 18
                font.bold: true
            }
            // One grid for both totals: the labels share a column as wide as the longer one (up to
            // 40 %), so a short label ("ဘဏ်ခွဲ") stays on one line and a long one wraps at its words.
            GridLayout {
                id: totals
                objectName: "totals"
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 8
                rowSpacing: 12
                readonly property var rows: [
                    { name: "transactions", label: Localizations.local.txtHomeBranch,
                      value: page.controller.allTransactionText, unit: Localizations.local.txtHomeBillUnit },
                    { name: "weight", label: Localizations.local.txtHomeTotalPurchaseWeight,
                      value: page.controller.allWeightText, unit: Localizations.local.txtHomeKgUnit }
                ]

                Repeater {
                    model: totals.rows
                    delegate: Label {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 0
                        Layout.maximumWidth: column.width * 0.4
                        wrapMode: Text.WordWrap
                        text: modelData.label
                        color: "white"
                    }
                }
                Repeater {
                    model: totals.rows
                    delegate: Rectangle {
                        id: box
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 1
                        Layout.fillWidth: true
                        implicitHeight: 36
                        radius: 8
                        color: Qt.rgba(1, 1, 1, 0.2)
                        Label {
                            objectName: "stat_" + box.modelData.name
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: box.modelData.value
                            color: "white"
                            font.bold: true
                        }
                    }
                }
                Repeater {
                    model: totals.rows
                    delegate: Label {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 2
                        text: modelData.unit
                        color: "white"
                    }
                }
            }
            Label {
                objectName: "offlineLimitBanner"
                visible: page.controller.showOfflineLimitBanner
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Localizations.local.txtHomeOfflineLimit
                color: ThemeConfig.redAccent
                font.bold: true
            }
            Label {
                objectName: "footer"
                Layout.fillWidth: true
                Layout.topMargin: 16
                horizontalAlignment: Text.AlignHCenter
                text: Localizations.local.txtHomeVersion + page.controller.appVersion
                color: "white"
            }
        }
    }

    // The loading dialog of a full load: it follows the progress and closes when the load ends.
    Popup {
        id: loading
        objectName: "loadingDialog"
        parent: Overlay.overlay
        // Only over this screen: a reload while another screen lies above it shows nothing and takes no taps.
        visible: page.controller.loadingDialogVisible && page.StackView.status === StackView.Active
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        // Sized by the overlay, not the page: a page torn down under a replace must not re-lay its pop-ups.
        width: parent ? (page.landscape ? parent.width / 2 : parent.width - 32) : 0
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

        ColumnLayout {
            width: parent.width
            spacing: 10
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "\u2601"
                font.pixelSize: 48
                color: page.primary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Localizations.local.txtLoadingPleaseWait
                font.bold: true
                font.pixelSize: 18
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Localizations.local.txtLoadingFirstTime
            }
            ProgressBar {
                objectName: "loadingProgress"
                Layout.fillWidth: true
                value: page.controller.fetchLoadingProgression / page.controller.fetchLoadingTotal
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: page.controller.loadingPercentText
            }
        }
    }
}
