pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantora

// The held-bill panel: a bottom sheet that lists the bills held on this device. Opening it set the
// page-closing guard; closing it, however it closes, tells the controller, which releases the guard
// unless an action inside took it over.
Popup {
    id: panel

    required property WeighingController controller
    property bool landscape: false
    readonly property real u: SizeHelper.unitWidth
    // The sizes the panel leaves open follow the window in landscape at half the width scale (the
    // heading's own factor); portrait keeps its logical pixels.
    readonly property real t: panel.landscape ? panel.u * 0.5 : 1

    objectName: "holdBillPanel"
    parent: Overlay.overlay
    modal: true
    padding: 0
    x: 0
    width: parent ? parent.width : 360
    height: parent ? parent.height * 0.5 : 345
    y: parent ? parent.height - height : 345
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: panel.controller.heldBills.panelClosed()
    // The sheet shows at once: the Material scale-and-fade would leave it half drawn for a moment.
    enter: Transition {}
    exit: Transition {}

    background: Rectangle {
        radius: 20
        color: ThemeConfig.primary
    }

    Item {
        anchors.fill: parent
        anchors.margins: 12

        BusyIndicator {
            objectName: "holdBillSpinner"
            anchors.centerIn: parent
            visible: panel.controller.heldBills.isLoading
            running: visible
        }

        Column {
            id: content
            anchors.fill: parent
            visible: !panel.controller.heldBills.isLoading
            spacing: 0

            Item {
                width: content.width
                height: heading.implicitHeight
                Text {
                    id: heading
                    objectName: "holdPanelHeading"
                    text: panel.controller.heldBills.panelHeading
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: panel.landscape ? 20 * panel.u * 0.5 : 36 * panel.u
                }
                Text {
                    objectName: "holdPanelCount"
                    anchors.right: parent.right
                    anchors.verticalCenter: heading.verticalCenter
                    text: panel.controller.heldBills.countText
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14 * panel.t
                }
            }
            Item { width: 1; height: panel.landscape ? SizeHelper.scaledHeight(20) : 20 * panel.u * 0.5 }
            Rectangle { width: content.width; height: 1; color: "white" }

            Text {
                objectName: "holdPanelEmpty"
                visible: panel.controller.heldBills.count === 0
                width: content.width
                height: content.height - heading.height - 30 - holdFoot.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "ไม่มีรายการพัก"
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16 * panel.t
            }

            ListView {
                id: list
                objectName: "holdBillList"
                visible: panel.controller.heldBills.count > 0
                width: content.width
                height: content.height - heading.height - 30 - holdFoot.height
                clip: true
                model: panel.controller.heldBills.rows
                delegate: Column {
                    id: entry
                    required property int index
                    required property string code
                    required property string timeText
                    required property string heading
                    required property bool isBuy
                    required property bool isCurrent
                    required property string customerName
                    required property string totalText
                    required property var chips
                    required property var pictures

                    width: list.width
                    Text {
                        objectName: "holdBillHeading"
                        visible: entry.heading !== ""
                        text: entry.heading
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 14 * panel.t
                        topPadding: 6
                        bottomPadding: 4
                    }
                    Item {
                        id: row
                        objectName: "holdBillEntry_" + entry.index
                        width: entry.width
                        height: Math.max(left.implicitHeight, middle.implicitHeight, right.implicitHeight) + 8
                        Column {
                            id: left
                            width: row.width * 6 / 29
                            anchors.verticalCenter: parent.verticalCenter
                            Image {
                                anchors.horizontalCenter: parent.horizontalCenter
                                // Landscape: 60 units of the screen height.
                                height: panel.landscape ? SizeHelper.scaledHeight(60) : 40 * panel.u
                                width: height
                                sourceSize.height: height
                                source: "qrc:/Vantora/assets/images/weighing_icon.svg"
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: entry.timeText
                                color: "white"
                                font.bold: true
                                font.pixelSize: 12 * panel.t
                            }
                        }
                        Column {
                            id: middle
                            x: left.width
                            width: row.width * 15 / 29
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Flow {
                                width: middle.width
                                spacing: 4
                                Text {
                                    text: entry.code
                                    color: "white"
                                    font.bold: true
                                    font.pixelSize: 13 * panel.t
                                }
                                ReportTypeBadge {
                                    type: entry.isBuy ? "BUY" : "SELL"
                                    fontSize: 11 * panel.t
                                }
                                Rectangle {
                                    objectName: "currentBillPill"
                                    visible: entry.isCurrent
                                    width: pillText.implicitWidth + 12
                                    height: pillText.implicitHeight + 4
                                    radius: height / 2
                                    color: ThemeConfig.primaryDark
                                    Text {
                                        id: pillText
                                        anchors.centerIn: parent
                                        text: panel.controller.heldBills.currentBillPillText
                                        color: "white"
                                        font.pixelSize: 11 * panel.t
                                    }
                                }
                            }
                            Flow {
                                width: middle.width
                                spacing: 4
                                Repeater {
                                    model: entry.chips
                                    delegate: Rectangle {
                                        id: chip
                                        required property string modelData
                                        width: chipText.implicitWidth + 10
                                        height: chipText.implicitHeight + 4
                                        radius: 8
                                        color: "white"
                                        Text {
                                            id: chipText
                                            anchors.centerIn: parent
                                            text: chip.modelData
                                            color: ThemeConfig.primary
                                            font.pixelSize: 10 * panel.t
                                        }
                                    }
                                }
                            }
                            Flow {
                                id: pictureRow
                                objectName: "holdBillPictures_" + entry.index
                                visible: entry.pictures.length > 0
                                width: middle.width
                                spacing: 2.5
                                Repeater {
                                    model: entry.pictures
                                    delegate: Rectangle {
                                        id: circle
                                        required property string modelData
                                        width: 18 * panel.t
                                        height: width
                                        radius: width / 2
                                        color: "white"
                                        border.color: ThemeConfig.primary
                                        border.width: 1
                                        clip: true
                                        Image {
                                            anchors.fill: parent
                                            anchors.margins: 2
                                            visible: circle.modelData !== ""
                                            fillMode: Image.PreserveAspectFit
                                            sourceSize.width: width
                                            sourceSize.height: height
                                            source: circle.modelData === "" ? ""
                                                  : circle.modelData.startsWith("http") ? "image://network/" + encodeURIComponent(circle.modelData)
                                                  : circle.modelData
                                        }
                                    }
                                }
                            }
                        }
                        Column {
                            id: right
                            x: left.width + middle.width
                            width: row.width * 8 / 29
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: right.width
                                horizontalAlignment: Text.AlignRight
                                text: entry.customerName
                                color: "white"
                                elide: Text.ElideRight
                                font.pixelSize: 12 * panel.t
                            }
                            Text {
                                width: right.width
                                horizontalAlignment: Text.AlignRight
                                text: entry.totalText
                                color: "white"
                                font.bold: true
                                font.pixelSize: 12 * panel.t
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (panel.controller.selectHeldBill(entry.index))
                                    panel.close()
                            }
                        }
                    }
                    Rectangle { width: entry.width; height: 1; color: "white" }
                }
            }

            // The hold button: absent while a saved item is corrected; grey when nothing can be held.
            Item {
                id: holdFoot
                width: content.width
                height: panel.controller.heldBills.holdThisBillButtonVisible ? (panel.landscape ? 36 : 52) * panel.t : 0
                visible: panel.controller.heldBills.holdThisBillButtonVisible
                Rectangle {
                    objectName: "holdThisBillButton"
                    anchors.fill: parent
                    anchors.topMargin: 8
                    radius: 8
                    color: panel.controller.heldBills.holdThisBillButtonEnabled ? ThemeConfig.primary : ThemeConfig.disabled
                    border.color: "white"
                    border.width: 1
                    Text {
                        anchors.centerIn: parent
                        text: panel.controller.heldBills.holdThisBillLabel
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: (panel.landscape ? 12 : 16) * panel.t
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.controller.pressHoldThisBill()
                    }
                }
            }
        }
    }
}
