import QtQuick
import Vantora

// A flat button of the landscape panels: its fill colour (grey while disabled) and a centred label.
Rectangle {
    id: button
    property string text: ""
    property color fillColor: ThemeConfig.primary
    property color textColor: "white"
    property real fontSize: SizeHelper.landscapeButtonFontSize
    signal clicked()

    implicitWidth: SizeHelper.scaledWidth(24)
    implicitHeight: Math.max(SizeHelper.scaledHeight(44), button.fontSize * 1.6 + 8)
    radius: 8
    color: button.enabled ? button.fillColor : ThemeConfig.outlineGrey
    opacity: tap.pressed ? 0.8 : 1

    Text {
        anchors.fill: parent
        anchors.margins: 4
        text: button.text
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // A key smaller than its label shrinks the label rather than cut it.
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        font.family: ThemeConfig.fontFamily
        font.pixelSize: button.fontSize
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
