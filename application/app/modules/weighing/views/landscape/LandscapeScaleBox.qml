import QtQuick
import QtQuick.Layouts
import Vantora

// The landscape scale box: the buy/sell switch above the scale icon, the digits (or the connection state
// while no scale is connected) and the net line of a weigh-out. A reading rebinds only the digits and the
// net line.
Rectangle {
    id: box
    required property WeighingController controller
    signal tapped()

    readonly property real pad: SizeHelper.scaledWidth(3)
    // The design height, or more when the scaled digits need it.
    implicitHeight: Math.max(SizeHelper.scaledHeight(70), readout.implicitHeight + 2 * box.pad,
                             side.implicitHeight + 2 * box.pad)
    radius: SizeHelper.scaledWidth(3)
    color: box.controller.isScaleBoxActive ? "white" : ThemeConfig.inactiveFill
    border.width: box.controller.isScaleBoxHighlighted ? 2 : 0
    border.color: ThemeConfig.primaryFrame

    MouseArea {
        anchors.fill: parent
        onClicked: box.tapped()
    }
    RowLayout {
        anchors.fill: parent
        anchors.margins: box.pad
        spacing: box.pad
        ColumnLayout {
            id: side
            spacing: SizeHelper.scaledWidth(1)
            BuySellSwitch {
                objectName: "scaleBuySellSwitch"
                visible: box.controller.isBuySellToggleShown
                interactive: box.controller.isSellModeEnable
                selling: box.controller.isSellingMode
                onToggled: box.controller.toggleLandscapeBuySell()
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: SizeHelper.scaledWidth(4)
                height: width
                radius: width / 2
                color: box.controller.isScaleBoxConnected ? ThemeConfig.green500 : ThemeConfig.alertRed
            }
        }
        ColumnLayout {
            id: readout
            Layout.fillWidth: true
            spacing: 0
            Text {
                objectName: "scaleDigits"
                Layout.fillWidth: true
                visible: box.controller.isScaleBoxConnected
                text: box.controller.scaleBoxWeightText
                horizontalAlignment: Text.AlignRight
                color: box.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.6
            }
            Text {
                objectName: "scaleState"
                Layout.fillWidth: true
                visible: !box.controller.isScaleBoxConnected
                text: box.controller.scaleBoxStateText
                horizontalAlignment: Text.AlignRight
                color: ThemeConfig.grey500
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeBodyFontSize
            }
            Text {
                objectName: "netLine"
                Layout.fillWidth: true
                visible: box.controller.isNetLineShown
                text: Localizations.local.txtNetWeightLabel + " " + box.controller.netWeightText + " "
                      + Localizations.local.txtKilogramLabel
                horizontalAlignment: Text.AlignRight
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
            }
        }
    }
}
