import QtQuick
import Vantora

// A label at the left and a value at the right in one grey box; without an icon its column stays empty.
Item {
    id: section

    property string label
    property string value
    property url icon
    property bool compact: false
    readonly property real u: SizeHelper.unitWidth

    implicitWidth: 360 * section.u
    implicitHeight: scaffold.implicitHeight

    RowScaffold {
        id: scaffold
        anchors.left: parent.left
        anchors.right: parent.right
        insetBottom: 6 * section.u
        leading: Item {
            width: 40 * section.u
            height: 40 * section.u
            AvatarIcon {
                visible: String(section.icon) !== ""
                source: section.icon
            }
        }
        Rectangle {
            width: scaffold.contentWidth
            height: 40 * section.u
            radius: 6
            color: ThemeConfig.frameGrey
            Text {
                id: labelText
                objectName: "priceSectionLabel"
                anchors.left: parent.left
                anchors.leftMargin: 8 * section.u
                anchors.verticalCenter: parent.verticalCenter
                width: section.label === "" ? 0 : Math.min(implicitWidth, parent.width * 0.5)
                text: section.label
                color: ThemeConfig.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14 * section.u
            }
            Text {
                objectName: "priceSectionValue"
                anchors.right: parent.right
                anchors.rightMargin: 8 * section.u
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - labelText.width - 24 * section.u
                horizontalAlignment: Text.AlignRight
                text: section.value
                color: ThemeConfig.primary
                elide: Text.ElideLeft
                maximumLineCount: 1
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16 * section.u
            }
        }
    }
}
