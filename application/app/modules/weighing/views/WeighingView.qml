pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/weighing": the frame of the weighing screen. The system back and the app bar's arrow both go to the
// controller's exit handling; the route never closes by itself. The body is the portrait or the
// landscape layout; the held-bill button opens the panel of the bills held on this device.
Page {
    id: page

    required property WeighingController controller
    readonly property bool allowsBack: false
    readonly property bool landscape: page.controller.isLandscapeLayout
    readonly property real u: SizeHelper.unitWidth
    readonly property real uh: SizeHelper.unitHeight

    objectName: "weighingView"

    header: ToolBar {
        id: bar
        objectName: "weighingAppBar"
        height: page.landscape ? 60 * page.uh : 56
        background: Rectangle {
            color: page.controller.isSellingMode ? ThemeConfig.sellingPrimary : Material.primaryColor
        }

        ToolButton {
            objectName: "backButton"
            visible: page.controller.showsBackArrow
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2190"
            font.pixelSize: 24
            Material.foreground: "white"
            onClicked: page.controller.pressAppBarBack()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: page.controller.title
            color: "white"
            font.pixelSize: page.landscape ? 6 * page.u : 20
            font.weight: Font.Medium
        }
        Item {
            id: holdButton
            objectName: "holdBillButton"
            visible: page.controller.holdBillButtonVisible
            // Landscape: 60 units of the screen height, as the bar it sits in.
            readonly property real side: page.landscape ? 60 * page.uh : 45 * page.u
            width: holdButton.side
            height: holdButton.side
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: page.controller.heldBills.ringWidth
                Image {
                    anchors.centerIn: parent
                    width: parent.width * 0.55
                    height: width
                    sourceSize.width: width
                    source: "qrc:/Vantora/assets/images/hand_icon.svg"
                }
            }
            Rectangle {
                id: badge
                objectName: "holdBillBadge"
                visible: page.controller.heldBills.count > 0
                width: Math.max(height, badgeText.implicitWidth + 6)
                height: Math.max(16, holdButton.side * 0.3)
                radius: height / 2
                color: "white"
                anchors.right: parent.right
                anchors.top: parent.top
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: page.controller.heldBills.count
                    color: ThemeConfig.primary
                    font.pixelSize: Math.max(11, badge.height * 0.65)
                    font.bold: true
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (page.controller.heldBills.openPanel())
                        holdPanel.open()
                }
            }
        }
    }

    Loader {
        id: body
        objectName: "weighingBody"
        anchors.fill: parent
        property bool landscape: false
        Component.onCompleted: page.loadLayout()
    }
    onLandscapeChanged: {
        if (body.landscape !== page.landscape)
            page.loadLayout()
    }
    function loadLayout() {
        body.setSource(page.landscape ? "landscape/WeighingLandscapeView.qml" : "portrait/WeighingPortraitView.qml",
                       { controller: page.controller })
        body.landscape = page.landscape
    }

    // The busy overlay: takes every input while the controller works.
    MouseArea {
        objectName: "busyOverlay"
        anchors.fill: parent
        visible: page.controller.isLoading
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
        LoadingWidget {
            anchors.centerIn: parent
            size: page.landscape ? 24 * page.u : 35 * 1.6
        }
    }

    HoldBillPanel {
        id: holdPanel
        controller: page.controller
        landscape: page.landscape
    }
}
