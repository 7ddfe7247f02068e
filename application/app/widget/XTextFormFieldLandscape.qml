import QtQuick
import QtQuick.Controls
import Vantora

// The compact field of the landscape search and picker rows: no title, 42 high, the primary outline while
// focused. Only the password kind is validated; the 300-character limit holds.
TextField {
    id: input
    property int inputType: InputRules.Default
    property real borderRadius: 8
    property string hintText: ""
    property color disabledFillColor: "#33808080"
    property bool showCursor: true
    property string errorText: ""
    property bool passwordShown: false
    property string previous: ""
    signal edited(string text)
    signal tapped()

    function validate(): bool {
        input.errorText = input.inputType === InputRules.Password ? InputRules.validatePassword(input.text) : ""
        return input.errorText === ""
    }

    implicitHeight: 42
    placeholderText: input.hintText
    placeholderTextColor: "#9E9E9E"
    color: "#324C7B"
    font.family: "K2D"
    // 5 text units: the landscape rows it serves scale with the window.
    font.pixelSize: Math.max(10, 5 * SizeHelper.unitWidth)
    selectByMouse: input.showCursor
    echoMode: InputRules.hidesText(input.inputType, input.passwordShown) ? TextInput.Password : TextInput.Normal
    inputMethodHints: input.inputType === InputRules.Number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
    leftPadding: 10
    rightPadding: 10 + (eye.visible ? eye.width : 0)
    topPadding: 8
    bottomPadding: 8
    background: Rectangle {
        radius: input.borderRadius
        color: input.enabled ? "white" : input.disabledFillColor
        border.width: input.activeFocus ? 2 : 1
        border.color: input.errorText !== "" ? "#FF6C6C" : input.activeFocus ? "#324C7B" : "#DDC9C9C9"
    }
    onTextEdited: {
        const kept = InputRules.limitLength(input.previous, input.text, 300)
        if (kept !== input.text)
            input.text = kept
        input.previous = input.text
        input.edited(input.text)
    }
    onTextChanged: if (!input.activeFocus) input.previous = input.text
    onPressed: input.tapped()

    EyeButton {
        id: eye
        visible: input.inputType === InputRules.Password || input.inputType === InputRules.ConfirmPassword
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        color: "#9E9E9E"
        open: input.passwordShown
        onClicked: input.passwordShown = !input.passwordShown
    }
}
