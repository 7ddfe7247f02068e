pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// Saved remarks as chips: a tap appends the chip's text to `text` when the result stays within
// `maxLength` (SubmissionRules); nothing shows for an empty list.
Flow {
    id: chips
    property var remarks: []
    property string text: ""
    property int maxLength: 50
    signal appended(string text)
    spacing: 6
    visible: (chips.remarks ?? []).length > 0
    Repeater {
        model: chips.remarks
        ChoiceChip {
            id: chip
            required property string modelData
            required property int index
            objectName: "remarkChip" + chip.index
            text: chip.modelData
            onClicked: chips.appended(SubmissionRules.appendChip(chips.text, chip.modelData, chips.maxLength))
        }
    }
}
