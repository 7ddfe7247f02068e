pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The weighing-in and weighing-out weights of one bill line with their times: one box when there is no
// weigh-out text, else two side by side. Every text comes ready-made; the labels are the same in every
// language. The compact form (landscape) has the small ringed icon and smaller type.
Item {
    id: section

    property string weighInText
    property var weighInAt
    property var weighOutText
    property var weighOutAt
    property string unitText
    property url icon: "qrc:/Vantora/assets/images/weighing_icon.svg"
    property bool compact: false
    property int weighType: ReportWeighType.ONE_TIME

    readonly property bool single: BillDetailSectionTexts.isSingleBox(section.weighOutText)
    readonly property real u: SizeHelper.unitWidth
    readonly property real boxHeight: section.compact ? SizeHelper.scaledHeight(64) : 64 * section.u

    implicitWidth: 360 * section.u
    implicitHeight: scaffold.implicitHeight

    component Box: Rectangle {
        id: box
        property string label
        property string value
        property bool large: false
        objectName: "weighingBox"
        height: box.large ? section.boxHeight : Math.max(section.boxHeight, lines.implicitHeight + 8)
        radius: section.compact ? SizeHelper.scaledWidth(2) : 6
        color: ThemeConfig.frameGrey
        Column {
            id: lines
            anchors.centerIn: parent
            width: box.width - 8
            spacing: 0
            Text {
                objectName: "weighingBoxLabel"
                visible: box.label !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: box.label
                color: ThemeConfig.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: ThemeConfig.fontFamily
                font.pixelSize: section.compact ? SizeHelper.landscapeSmallBodyFontSize : 12 * section.u
            }
            Text {
                objectName: "weighingBoxValue"
                width: parent.width
                height: box.large ? box.height - 8 : implicitHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: box.value
                color: ThemeConfig.primary
                fontSizeMode: Text.Fit
                minimumPixelSize: 10
                maximumLineCount: box.large ? 1 : 2
                elide: Text.ElideRight
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: box.large ? (section.compact ? SizeHelper.landscapeHeadingFontSize : 28 * section.u)
                                          : (section.compact ? SizeHelper.landscapeBodyFontSize : 14 * section.u)
            }
        }
    }

    RowScaffold {
        id: scaffold
        anchors.left: parent.left
        anchors.right: parent.right
        insetBottom: section.compact ? SizeHelper.scaledWidth(2) : 6 * section.u
        // Compact: the small white circle with a thin light-grey ring.
        leading: AvatarIcon {
            source: section.icon
            avatarRadius: section.compact ? SizeHelper.scaledWidth(7) : 20 * section.u
            ringColor: section.compact ? ThemeConfig.outlineGrey : "transparent"
            ringWidth: 1
        }
        Item {
            width: scaffold.contentWidth
            height: section.single ? section.boxHeight : Math.max(inBox.height, outBox.height)
            Box {
                objectName: "weighingSingleBox"
                visible: section.single
                width: parent.width
                large: true
                value: section.weighInText + " " + section.unitText
            }
            Row {
                visible: !section.single
                spacing: 6 * section.u
                Box {
                    id: inBox
                    objectName: "weighingInBox"
                    width: (scaffold.contentWidth - 6 * section.u) / 2
                    label: BillDetailSectionTexts.boxLabel(false, section.weighInAt, section.weighType)
                    value: section.weighInText
                }
                Box {
                    id: outBox
                    objectName: "weighingOutBox"
                    width: (scaffold.contentWidth - 6 * section.u) / 2
                    label: BillDetailSectionTexts.boxLabel(true, section.weighOutAt, section.weighType)
                    value: section.single ? "" : String(section.weighOutText)
                }
            }
        }
    }
}
