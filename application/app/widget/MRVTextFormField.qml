import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The labelled, always-required field of the member sign-up: the title with a black " *", the green
// outline while focused, the 300-character limit.
ColumnLayout {
    id: field
    property int inputType: InputRules.Default
    property alias text: input.text
    property string title: ""
    property color titleColor: "black"
    property int maxLength: 300
    property string errorText: ""
    property bool passwordShown: false
    property string previous: ""
    signal edited(string text)

    function validate(): bool {
        field.errorText = InputRules.validate(input.text, true, field.title, field.inputType)
        return field.errorText === ""
    }

    spacing: 0
    Label {
        text: field.title + " *"
        color: field.titleColor
        font.family: "K2D"
        font.bold: true
        font.pixelSize: 14
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 1
        Layout.bottomMargin: 4
        implicitHeight: 2
        color: "#E0E0E0"
    }
    TextField {
        id: input
        objectName: "fieldInput"
        Layout.fillWidth: true
        color: "#324C7B"
        font.family: "K2D"
        font.pixelSize: 14
        selectByMouse: true
        echoMode: InputRules.hidesText(field.inputType, field.passwordShown) ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.inputType === InputRules.Number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        leftPadding: 12
        rightPadding: 12 + (eye.visible ? eye.width : 0)
        background: Rectangle {
            radius: 12
            color: "white"
            border.width: input.activeFocus ? 2 : 1
            border.color: field.errorText !== "" ? "#FF6C6C" : input.activeFocus ? "#6CC04A" : "#DDC9C9C9"
        }
        onTextEdited: {
            const kept = InputRules.limitLength(field.previous, input.text, Math.min(field.maxLength, 300))
            if (kept !== input.text)
                input.text = kept
            field.previous = input.text
            field.edited(input.text)
        }
        onTextChanged: if (!input.activeFocus) field.previous = input.text
        EyeButton {
            id: eye
            visible: field.inputType === InputRules.Password || field.inputType === InputRules.ConfirmPassword
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            open: field.passwordShown
            onClicked: field.passwordShown = !field.passwordShown
        }
    }
    Label {
        visible: field.errorText !== ""
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: field.errorText
        color: "#FF6C6C"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        font.family: "K2D"
        font.pixelSize: 11
    }
}
