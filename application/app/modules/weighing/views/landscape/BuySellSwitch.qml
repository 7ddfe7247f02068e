import QtQuick
import Vantora

// The bill's buy/sell switch: "ขาย" on the light side, "ซื้อ" on the dark side, a white knob, 200 ms.
// It shows `selling` as given; a tap only asks for the change.
Rectangle {
    id: toggle
    property bool selling: false
    property bool interactive: true
    signal toggled()

    // The toggle sizes, tall enough for their own label (the wide height follows the screen height,
    // the label the width).
    implicitWidth: Math.max(64, SizeHelper.toggleWidthSize)
    implicitHeight: Math.max(26, SizeHelper.toggleHeightSize, Math.max(10, SizeHelper.toggleFontSize) * 1.3)
    radius: toggle.height / 2
    color: !toggle.interactive ? ThemeConfig.switchDisabled : toggle.selling ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    Behavior on color { ColorAnimation { duration: 200 } }

    Text {
        objectName: "buySellLabel"
        // The side the knob leaves free; a narrow switch shrinks the label into it.
        x: toggle.selling ? 8 : knob.width + 6
        width: toggle.width - knob.width - 14
        height: toggle.height
        horizontalAlignment: toggle.selling ? Text.AlignLeft : Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        text: toggle.selling ? Localizations.local.txtWeighingSell : Localizations.local.txtWeighingBuy
        color: "white"
        font.family: ThemeConfig.fontFamily
        font.pixelSize: Math.max(10, SizeHelper.toggleFontSize)
    }
    Rectangle {
        id: knob
        width: toggle.height - 6
        height: width
        radius: width / 2
        y: 3
        x: toggle.selling ? toggle.width - width - 3 : 3
        color: "white"
        Behavior on x { NumberAnimation { duration: 200 } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: toggle.interactive
        onClicked: toggle.toggled()
    }
}
