pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The live weight box of the portrait layout: the buy/sell switch above the scale icon, the weight (or
// the connection state while the scale of the new item is not connected), a tap opens the scale picker.
Item {
    id: box

    required property WeighingController controller
    readonly property real u: SizeHelper.unitWidth

    objectName: "scaleBox"
    implicitHeight: 96 * SizeHelper.unitHeight

    Column {
        id: left
        width: box.width * 0.2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Rectangle {
            objectName: "buySellSwitch"
            visible: box.controller.buySellSwitchVisible
            anchors.horizontalCenter: parent.horizontalCenter
            width: left.width - 8
            height: 22 * box.u
            radius: height / 2
            color: box.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
            Behavior on color { ColorAnimation { duration: 200 } }
            Text {
                anchors.centerIn: parent
                text: box.controller.buySellLabel
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 12 * box.u
            }
            MouseArea {
                // The switch is drawn slim; the finger needs more.
                anchors.centerIn: parent
                width: Math.max(parent.width, 32)
                height: Math.max(parent.height, 32)
                onClicked: box.controller.toggleBuySellSwitch()
            }
        }
        AvatarIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/Vantora/assets/images/scale_icon.svg"
            ringColor: box.controller.highlightScaleSection ? ThemeConfig.highlight : "transparent"
            onTapped: box.controller.selectSection(WeighingController.Section.Scale)
        }
    }
    Rectangle {
        objectName: "scaleWeightBox"
        x: box.width * 0.2 + 4
        width: box.width * 0.8 - 14 * box.u
        height: box.height - 8
        anchors.verticalCenter: parent.verticalCenter
        radius: 8
        color: box.controller.scaleShowsState ? "white" : ThemeConfig.idleFill
        border.width: 2
        border.color: box.controller.highlightScaleSection ? ThemeConfig.highlight : ThemeConfig.frameGrey

        Rectangle {
            objectName: "scaleMark"
            width: 10
            height: 10
            radius: 5
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6
            color: box.controller.scaleMarkConnected ? ThemeConfig.connectedGreen : ThemeConfig.alertRed
        }
        Text {
            objectName: "scaleWeightText"
            anchors.fill: parent
            anchors.margins: 8
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            text: box.controller.scaleShowsState ? box.controller.scaleFeed.displayConnectionState : box.controller.shownWeightText
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: box.controller.scaleShowsState ? 16 * box.u : 40 * box.u
        }
        MouseArea {
            anchors.fill: parent
            onClicked: box.controller.selectSection(WeighingController.Section.Scale)
        }
    }
}
