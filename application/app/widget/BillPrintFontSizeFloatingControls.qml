import QtQuick
import QtQuick.Controls
import Vantora

// The round "A" button over the bill preview. A press asks the owner's controller to open the font-size
// sheet (MessageUtil's showBillPrintFontSizeSheet); the owner keeps the chosen scale.
AbstractButton {
    id: control
    property real scaleValue: 1.0
    property color color: "#324C7B"
    property bool compact: false
    implicitWidth: control.compact ? 48 : 60
    implicitHeight: control.implicitWidth
    ToolTip.visible: control.hovered
    ToolTip.text: Localizations.local.txtBillFontSizeTitle
    hoverEnabled: true
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: width / 2
            color: "#33000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.color
            opacity: control.pressed ? 0.85 : 1
        }
    }
    contentItem: Text {
        text: "A"
        color: "white"
        font.family: "K2D"
        font.bold: true
        font.pixelSize: KitRules.previewFontSize(control.scaleValue)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
