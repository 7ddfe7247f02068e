pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantora

// Preset texts as light-blue chips under a text field: a tap appends the preset to `field` (a TextField
// or TextArea) when the result stays within `maxLength`, and puts the caret at the end. Nothing shows for
// an empty list.
Flow {
    id: chips
    property var presets: []
    property var field: null
    property int maxLength: 50
    property bool landscape: false
    spacing: 6
    visible: (chips.presets ?? []).length > 0

    function appendItem(preset: string) {
        if (!chips.field) return
        const current = String(chips.field.text)
        if (!PrintHelperChipRules.fits(current, preset, chips.maxLength)) return
        chips.field.text = PrintHelperChipRules.appended(current, preset, chips.maxLength)
        chips.field.cursorPosition = chips.field.text.length
    }

    Repeater {
        model: chips.presets
        AbstractButton {
            id: chip
            required property string modelData
            required property int index
            objectName: "printHelperChip" + chip.index
            text: chip.modelData
            leftPadding: 12
            rightPadding: 12
            implicitWidth: chip.implicitContentWidth + chip.leftPadding + chip.rightPadding
            implicitHeight: 32
            background: Rectangle {
                radius: 16
                color: chip.pressed ? "#BBDEFB" : "#E3F2FD"
            }
            contentItem: Text {
                text: chip.text
                verticalAlignment: Text.AlignVCenter
                color: "#324C7B"
                font.family: ThemeConfig.fontFamily
                // The larger text is the portrait one.
                font.pixelSize: chips.landscape ? 12 : 14
            }
            onClicked: chips.appendItem(chip.modelData)
        }
    }
}
