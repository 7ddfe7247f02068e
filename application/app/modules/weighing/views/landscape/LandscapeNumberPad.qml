pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The digit keypad of the customer and vehicle menus: keys 1 to 9 and 0, "ทั้งหมด", search and delete.
// Key i stands for the digit (i + 1) mod 10.
GridLayout {
    id: pad
    property color allButtonColor: ThemeConfig.primary
    signal digit(int keyIndex)
    signal all()
    signal search()
    signal remove()
    columns: 3
    rowSpacing: 6
    columnSpacing: 6

    Repeater {
        model: 9
        delegate: LandscapeButton {
            id: key
            required property int index
            objectName: "padKey" + ((key.index + 1) % 10)
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: String((key.index + 1) % 10)
            fontSize: SizeHelper.landscapeHeadingFontSize
            fillColor: "white"
            textColor: ThemeConfig.primary
            onClicked: pad.digit(key.index)
        }
    }
    LandscapeButton {
        objectName: "padAll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: Localizations.local.txtKeypadAll
        fontSize: SizeHelper.landscapeButtonFontSize
        fillColor: pad.allButtonColor
        textColor: "white"
        onClicked: pad.all()
    }
    LandscapeButton {
        objectName: "padKey0"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: "0"
        fontSize: SizeHelper.landscapeHeadingFontSize
        fillColor: "white"
        textColor: ThemeConfig.primary
        onClicked: pad.digit(9)
    }
    LandscapeButton {
        objectName: "padDelete"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: "\u232B"
        fontSize: SizeHelper.landscapeHeadingFontSize
        fillColor: ThemeConfig.alertRed
        textColor: "white"
        onClicked: pad.remove()
    }
    LandscapeButton {
        objectName: "padSearch"
        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: Localizations.local.txtKeypadSearch
        fontSize: SizeHelper.landscapeButtonFontSize
        fillColor: ThemeConfig.primary
        textColor: "white"
        onClicked: pad.search()
    }
}
