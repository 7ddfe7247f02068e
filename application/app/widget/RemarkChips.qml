import QtQuick
import QtQuick.Controls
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
            required property string modelData
            required property int index
            objectName: "remarkChip" + index
            text: modelData
            onClicked: chips.appended(SubmissionRules.appendChip(chips.text, modelData, chips.maxLength))
        }
    }
}
