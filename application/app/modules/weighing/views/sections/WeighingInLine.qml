import QtQuick
import Vantora

// The weigh-in weight of a weigh-out, above the sections.
Item {
    id: line

    required property WeighingController controller

    // Wide windows take the landscape heading size; the portrait size scaled to them would fill the panel.
    readonly property real fontSize: SizeHelper.wide ? SizeHelper.landscapeSubHeadingFontSize : 14 * SizeHelper.unitWidth

    objectName: "weighingInLine"
    visible: line.controller.weighingInVisible
    implicitWidth: 270 * SizeHelper.unitWidth
    implicitHeight: label.implicitHeight + 8

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 10 * SizeHelper.unitWidth
        anchors.verticalCenter: parent.verticalCenter
        text: "น้ำหนักชั่งเข้า"
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.bold: true
        font.pixelSize: line.fontSize
    }
    Text {
        objectName: "weighingInValue"
        anchors.right: parent.right
        anchors.rightMargin: 10 * SizeHelper.unitWidth
        anchors.verticalCenter: parent.verticalCenter
        text: line.controller.weighingInText
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.bold: true
        font.pixelSize: line.fontSize
    }
}
