pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/print-helper": three panels of preset texts. A chip's cross removes it at once; the header's plus
// opens the add dialog while the list has room.
Page {
    id: page
    required property PrintHelperController controller

    background: Rectangle { color: ThemeConfig.settingsBackground }

    function openAdd(section: int) {
        addDialog.section = section
        addField.text = ""
        addDialog.open()
    }
    function submit() {
        const text = addField.text.trim()
        if (text === "") return
        if (page.controller.add(addDialog.section, text)) addDialog.close()
    }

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
            text: Localizations.local.txtPrintHelperTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    component Section: Rectangle {
        id: section
        required property int sectionIndex
        required property string title
        // Rebound on every change of the lists.
        property var entries: []
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + bar.height
        radius: 10
        color: "white"
        clip: true

        Rectangle {
            id: bar
            width: parent.width
            height: 48
            radius: 10
            color: ThemeConfig.primary
            // Square lower corners where the bar meets the body.
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: ThemeConfig.primary }
            Label {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: plus.left
                anchors.verticalCenter: parent.verticalCenter
                text: section.title
                elide: Text.ElideRight
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
            ToolButton {
                id: plus
                objectName: "add_" + section.sectionIndex
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                visible: page.controller.addable[section.sectionIndex] === true
                onClicked: page.openAdd(section.sectionIndex)
                contentItem: Item {
                    Rectangle { anchors.centerIn: parent; width: 20; height: 3; radius: 1.5; color: "white" }
                    Rectangle { anchors.centerIn: parent; width: 3; height: 20; radius: 1.5; color: "white" }
                }
            }
        }
        ColumnLayout {
            id: body
            anchors.top: bar.bottom
            x: 12
            width: parent.width - 24
            spacing: 8
            Item { implicitHeight: 4 }
            Label {
                visible: section.entries.length === 0
                objectName: "empty_" + section.sectionIndex
                Layout.fillWidth: true
                text: Localizations.local.txtPrintHelperNoText
                color: ThemeConfig.grey600
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Flow {
                Layout.fillWidth: true
                visible: section.entries.length > 0
                spacing: 8
                Repeater {
                    model: section.entries
                    delegate: Rectangle {
                        id: entry
                        required property string modelData
                        required property int index
                        objectName: "entry_" + section.sectionIndex + "_" + entry.index
                        implicitWidth: Math.min(entryRow.implicitWidth + 16, body.width)
                        implicitHeight: 36
                        width: implicitWidth
                        height: implicitHeight
                        radius: 18
                        color: ThemeConfig.panelBackground
                        border.color: ThemeConfig.outlineGrey
                        RowLayout {
                            id: entryRow
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 4
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: entry.modelData
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                            }
                            CloseIcon {
                                objectName: "remove_" + section.sectionIndex + "_" + entry.index
                                implicitWidth: 32
                                implicitHeight: 32
                                onClicked: page.controller.remove(section.sectionIndex, entry.index)
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "count_" + section.sectionIndex
                Layout.alignment: Qt.AlignRight
                text: page.controller.counts[section.sectionIndex] ?? ""
                color: ThemeConfig.grey600
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13
            }
            Item { implicitHeight: 4 }
        }
    }

    Flickable {
        id: scroller
        objectName: "printHelperScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: sections.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: sections
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 14
            Section {
                sectionIndex: PrintHelperController.DeductWeight
                title: Localizations.local.txtPrintHelperDeduct
                entries: page.controller.deductWeights
            }
            Section {
                sectionIndex: PrintHelperController.BillRemark
                title: Localizations.local.txtPrintHelperBillRemark
                entries: page.controller.billRemarks
            }
            Section {
                sectionIndex: PrintHelperController.QcRemark
                title: Localizations.local.txtPrintHelperQcRemark
                entries: page.controller.qcRemarks
            }
        }
    }

    Popup {
        id: addDialog
        objectName: "printHelperAddDialog"
        property int section: 0
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 328, 420)
        modal: true
        closePolicy: Popup.CloseOnEscape
        padding: 16
        onOpened: addField.forceActiveFocus()
        background: Rectangle { color: ThemeConfig.primary; radius: 12 }
        Overlay.modal: Rectangle { color: ThemeConfig.scrim54 }
        ColumnLayout {
            anchors.fill: parent
            spacing: 10
            CloseIcon {
                objectName: "printHelperAddClose"
                Layout.alignment: Qt.AlignRight
                color: "white"
                onClicked: addDialog.close()
            }
            TextField {
                id: addField
                objectName: "printHelperAddField"
                Layout.fillWidth: true
                maximumLength: page.controller.maxEntryLength
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
                color: "black"
                leftPadding: 10
                rightPadding: 10
                background: Rectangle { color: "white"; radius: 8 }
                onAccepted: page.submit()
            }
            Label {
                objectName: "printHelperAddCounter"
                Layout.alignment: Qt.AlignRight
                text: addField.length + "/" + page.controller.maxEntryLength
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12
            }
            AppRoundButton {
                objectName: "printHelperAddSave"
                Layout.fillWidth: true
                style: "white"
                text: Localizations.local.txtPrintHelperSave
                fontSize: 16
                onClicked: page.submit()
            }
        }
    }
}
