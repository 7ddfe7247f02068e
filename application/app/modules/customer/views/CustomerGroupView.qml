pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/customer-group": the shop's member groups with the search, a group's members on a tap, and the
// add-group dialog, which stays open until the group is made (behind the manager's passcode).
ScreenPage {
    id: page
    required property CustomerGroupController controller

    readonly property real textSize: page.landscape ? 17 : 15

    title: Localizations.local.txtCustomerGroupTitle
    landscape: page.controller.landscapeLayout

    above: XTextSearchField {
        objectName: "groupSearch"
        x: 12
        width: page.width - 24
        hintText: Localizations.local.txtCustomerGroupSearch
        text: page.controller.searchText
        onEdited: (text) => page.controller.searchText = text
    }

    BusyIndicator {
        objectName: "groupLoading"
        anchors.centerIn: parent
        running: page.controller.isLoading
        visible: page.controller.isLoading
    }
    Label {
        objectName: "groupEmpty"
        anchors.centerIn: parent
        visible: !page.controller.isLoading && page.controller.shownCount === 0
        text: Localizations.local.txtCustomerGroupEmpty
        color: ThemeConfig.grey700
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.textSize
    }
    ListView {
        id: list
        objectName: "groupList"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: addButton.height + 16
        visible: !page.controller.isLoading && page.controller.shownCount > 0
        clip: true
        spacing: 8
        model: page.controller.filteredGroups
        delegate: Rectangle {
            id: row
            required property int index
            required property string name
            objectName: "groupRow_" + row.index
            width: list.width
            implicitHeight: page.landscape ? 60 : 54
            radius: 10
            color: "white"
            border.width: 1
            border.color: ThemeConfig.outlineGreySoft
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 12
                Image {
                    source: "qrc:/Vantora/assets/images/group.svg"
                    sourceSize.width: 24
                    sourceSize.height: 24
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                }
                Label {
                    objectName: "groupName"
                    Layout.fillWidth: true
                    text: row.name
                    elide: Text.ElideRight
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    font.bold: true
                }
                Chevron {
                    rotation: -90  // pointing right: the row opens the group's members
                    color: ThemeConfig.grey500
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openGroup(row.index)
            }
        }
    }

    Rectangle {
        id: addButton
        objectName: "groupAddButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: page.landscape ? 54 : 48
        radius: 8
        color: ThemeConfig.primary
        Label {
            anchors.centerIn: parent
            text: "+  " + Localizations.local.txtCustomerGroupAdd
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
        MouseArea {
            anchors.fill: parent
            onClicked: page.controller.openAddDialog()
        }
    }

    Popup {
        id: addDialog
        objectName: "addGroupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        visible: page.controller.isAddDialogOpen
        width: Math.min(page.width - 48, 420)
        modal: true
        // Closed by its buttons only: the controller keeps it open while a group is being made.
        closePolicy: Popup.NoAutoClose
        padding: 20
        onAboutToShow: nameField.text = ""
        background: Rectangle { radius: 12; color: "white" }
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Label {
                text: Localizations.local.txtCustomerGroupAdd
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 20
                font.bold: true
            }
            Label {
                text: Localizations.local.txtCustomerGroupName
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            TextField {
                id: nameField
                objectName: "groupNameField"
                Layout.fillWidth: true
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "groupCancelButton"
                    flat: true
                    text: Localizations.local.txtCustomerGroupCancel
                    font.family: ThemeConfig.fontFamily
                    onClicked: page.controller.closeAddDialog()
                }
                Button {
                    id: save
                    objectName: "groupSaveButton"
                    enabled: !page.controller.isSaving
                    text: Localizations.local.txtCustomerGroupSave
                    font.family: ThemeConfig.fontFamily
                    background: Rectangle { radius: 8; color: ThemeConfig.primary; opacity: save.enabled ? 1 : 0.6 }
                    contentItem: Label {
                        text: save.text
                        font: save.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: page.controller.saveGroup(nameField.text)
                }
            }
        }
    }
}
