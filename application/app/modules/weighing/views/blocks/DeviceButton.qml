import QtQuick
import Vantora

// One button of the saved-device pickers: white, the label in dark blue, a 2-px border while the device is
// selected and the "Main" badge on the default one.
Rectangle {
    id: button
    property string label: ""
    property bool isDefault: false
    property bool isSelected: false
    property bool alignStart: false
    property real fontSize: SizeHelper.landscapeBodyFontSize
    signal tapped()

    objectName: "deviceButton_" + button.label
    radius: 6
    color: "white"
    border.width: button.isSelected ? 2 : 0
    border.color: ThemeConfig.primary

    // The label runs under the badge, across the whole button: beside it a scaled badge would leave the
    // label a sliver of a grid cell.
    readonly property bool labelUnderBadge: badge.visible

    implicitHeight: labelText.implicitHeight + 12 + (button.labelUnderBadge ? badge.height + 4 : 0)

    Text {
        id: labelText
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: badge.visible && !button.labelUnderBadge ? badge.width + 8 : 10
        anchors.topMargin: button.labelUnderBadge ? badge.height + 8 : 6
        anchors.bottomMargin: 6
        text: button.label
        horizontalAlignment: button.alignStart ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: button.fontSize
    }
    Rectangle {
        id: badge
        visible: button.isDefault
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: mainText.implicitWidth + 8
        height: mainText.implicitHeight + 4
        radius: 4
        color: ThemeConfig.primary
        Text {
            id: mainText
            anchors.centerIn: parent
            text: "Main"
            color: "white"
            font.pixelSize: Math.max(10, SizeHelper.landscapeDetailFontSize)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
