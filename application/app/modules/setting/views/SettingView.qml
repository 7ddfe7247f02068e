pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/setting": the branch card, the settings menu and the delete-account link; the branch selection and
// the sign-out confirmation are this page's own popups, driven by the controller.
Page {
    id: page
    required property SettingController controller
    readonly property bool landscape: page.controller.columns === 6

    header: MenuPageHeader { title: Localizations.local.txtSettingTitle }
    background: Rectangle { color: ThemeConfig.pageBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Rectangle {
            objectName: "branchCard"
            Layout.fillWidth: true
            implicitHeight: 56
            radius: 12
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                Label {
                    text: Localizations.local.txtSettingBranchInUse
                    font.bold: true
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "branchName"
                    Layout.maximumWidth: page.width / 2
                    text: page.controller.currentKivraUserDisplayName
                    elide: Text.ElideRight
                }
                Label {
                    visible: page.controller.isChangingBranchButtonAvailable
                    text: "\u21C4"
                    font.pixelSize: 20
                    color: Material.primaryColor
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: page.controller.isChangingBranchButtonAvailable
                onClicked: page.controller.openBranchSelection()
            }
        }

        MenuTileGrid {
            Layout.fillWidth: true
            columns: page.controller.columnsFor(page.width)
            model: page.controller.menu
            onTileTapped: key => page.controller.openMenu(key)
        }

        Item { Layout.fillHeight: true }

        Label {
            objectName: "deleteAccount"
            Layout.alignment: Qt.AlignHCenter
            visible: !page.controller.isOfflineModeEnabled
            text: Localizations.local.txtSettingDeleteAccount
            color: ThemeConfig.red600
            font.underline: true
            MouseArea {
                // The link is one line high; the finger needs more.
                anchors.centerIn: parent
                width: Math.max(parent.width, 32)
                height: Math.max(parent.height, 32)
                onClicked: page.controller.deleteAccount()
            }
        }
    }

    Popup {
        objectName: "branchDialog"
        parent: Overlay.overlay
        visible: page.controller.branchDialogVisible
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        // Sized by the overlay, not the page: a page torn down under a replace must not re-lay its pop-ups.
        width: parent ? (page.landscape ? parent.width / 2 : parent.width - 32) : 0

        ColumnLayout {
            width: parent.width
            spacing: 8
            Label {
                text: Localizations.local.txtSettingChooseBranch
                font.bold: true
                font.pixelSize: 18
            }
            Repeater {
                model: page.controller.branches
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    Layout.fillWidth: true
                    RadioButton {
                        objectName: "branch_" + row.modelData.id
                        checked: page.controller.selectedBranchId === row.modelData.id
                        text: row.modelData.name
                        onClicked: page.controller.selectBranch(row.modelData.id)
                    }
                    Rectangle {
                        visible: row.modelData.inUse
                        radius: 10
                        color: ThemeConfig.green50
                        implicitWidth: inUse.implicitWidth + 16
                        implicitHeight: inUse.implicitHeight + 6
                        Label {
                            id: inUse
                            anchors.centerIn: parent
                            text: Localizations.local.txtSettingInUse
                            color: ThemeConfig.green800
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Button {
                    Layout.fillWidth: true
                    text: Localizations.local.txtSettingCancel
                    onClicked: page.controller.cancelBranchSelection()
                }
                Button {
                    objectName: "confirmBranch"
                    Layout.fillWidth: true
                    highlighted: true
                    text: Localizations.local.txtSettingConfirm
                    onClicked: page.controller.confirmBranchSelection()
                }
            }
            Label {
                text: Localizations.local.txtSettingManagerPinNeeded
                color: ThemeConfig.grey600
                font.pixelSize: 12
            }
        }
    }
}
