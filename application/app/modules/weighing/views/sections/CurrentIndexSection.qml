import QtQuick
import Vantora

// One line about the current bill line (the bill detail puts its date there), shrunk to fit its box.
Item {
    id: section

    property string text
    property bool compact: false
    readonly property real u: SizeHelper.unitWidth

    implicitWidth: 360 * section.u
    implicitHeight: scaffold.implicitHeight

    RowScaffold {
        id: scaffold
        anchors.left: parent.left
        anchors.right: parent.right
        insetBottom: section.compact ? SizeHelper.scaledWidth(2) : 6 * section.u
        // Compact: the small white circle with a thin light-grey ring.
        leading: AvatarIcon {
            source: "qrc:/Vantora/assets/images/bill_detail_icon.svg"
            avatarRadius: section.compact ? SizeHelper.scaledWidth(7) : 20 * section.u
            ringColor: section.compact ? ThemeConfig.outlineGrey : "transparent"
            ringWidth: 1
        }
        Rectangle {
            width: scaffold.contentWidth
            height: section.compact ? SizeHelper.scaledHeight(40) : 40 * section.u
            radius: section.compact ? SizeHelper.scaledWidth(2) : 6
            color: ThemeConfig.frameGrey
            Text {
                objectName: "currentIndexText"
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: section.text
                color: ThemeConfig.primary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: ThemeConfig.fontFamily
                font.pixelSize: section.compact ? SizeHelper.landscapeBodyFontSize : 16 * section.u
            }
        }
    }
}
