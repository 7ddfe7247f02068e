pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The labelled text field of forms and dialogs. The rules are InputRules': the required message, the
// password rule for the password kind, the 300-character limit of a field without filters of its own and
// the amount filter ("decimal"). A form calls validate() on each field when it saves; the message then
// shows under the field until the next validation.
ColumnLayout {
    id: field
    property int inputType: InputRules.Default
    property alias text: input.text
    property alias input: input
    // undefined: no title row; false: the title alone; true: the title with a red " *" and the required rule
    property var isRequired: undefined
    property string title: ""
    property real fontSize: 14
    property color titleColor: "black"
    property real borderRadius: 8
    property color borderColor: "#DDC9C9C9"
    property string hintText: ""
    property color textColor: "#324C7B"
    property int textAlign: TextInput.AlignLeft
    // Filters: with none given, the 300-character limit. "decimal": digits and one point.
    property bool decimal: false
    property int maxLength: 0
    property string prefixText: ""
    property string suffixText: ""
    property color disabledFillColor: "#33808080"
    property bool readOnly: false
    property bool showCursor: true
    // The caller's own rule: a function(text) giving the message or "" when the value passes. When given,
    // it alone validates.
    property var validator: null
    property string errorText: ""
    property bool passwordShown: false
    // A small circled cross at the end that clears the text while there is one.
    property bool clearable: false
    readonly property bool hidden: InputRules.hidesText(field.inputType, field.passwordShown)
    signal edited(string text)
    signal tapped()

    function validate(): bool {
        const own = field.validator
        field.errorText = own ? own(input.text)
                              : InputRules.validate(input.text, field.isRequired, field.title, field.inputType)
        return field.errorText === ""
    }

    function cursorToEnd() {
        input.cursorPosition = input.text.length
    }

    spacing: 0

    RowLayout {
        objectName: "fieldTitleRow"
        visible: field.isRequired !== undefined
        Layout.fillWidth: true
        spacing: 0
        Label {
            text: field.title
            color: field.titleColor
            font.family: "K2D"
            font.bold: true
            font.pixelSize: field.fontSize
        }
        Label {
            visible: field.isRequired === true
            text: " *"
            color: "#FF6C6C"
            font.family: "K2D"
            font.bold: true
            font.pixelSize: field.fontSize
        }
        Item { Layout.fillWidth: true }
    }
    Rectangle {
        visible: field.isRequired !== undefined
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
        // A text longer than the field scrolls inside it instead of running under what stands beside it.
        clip: true
        placeholderText: field.hintText
        placeholderTextColor: "#9E9E9E"
        color: field.textColor
        font.family: "K2D"
        font.pixelSize: field.fontSize
        horizontalAlignment: field.textAlign
        readOnly: field.readOnly
        cursorDelegate: Rectangle {
            width: 2
            color: field.textColor
            visible: field.showCursor && input.cursorVisible
        }
        selectByMouse: field.showCursor
        echoMode: field.hidden ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.inputType === InputRules.Number ? Qt.ImhFormattedNumbersOnly
                        : field.inputType === InputRules.Email ? Qt.ImhEmailCharactersOnly
                        : field.inputType === InputRules.None ? Qt.ImhNoPredictiveText : Qt.ImhNone
        leftPadding: 12 + (prefix.visible ? prefix.width + 4 : 0)
        rightPadding: 12 + (eye.visible ? eye.width : 0) + (clear.visible ? clear.width : 0)
                      + (suffix.visible ? suffix.width + 4 : 0)
        topPadding: 10
        bottomPadding: 10
        background: Rectangle {
            radius: field.borderRadius
            color: input.enabled ? "white" : field.disabledFillColor
            border.width: 1
            border.color: field.errorText !== "" ? "#FF6C6C" : field.borderColor
        }
        property string previous: ""
        onTextEdited: {
            const kept = field.decimal ? InputRules.filterDecimal(input.previous, input.text, field.maxLength)
                                       : InputRules.limitLength(input.previous, input.text,
                                                                field.maxLength > 0 ? field.maxLength : 300)
            if (kept !== input.text)
                input.text = kept
            input.previous = input.text
            field.edited(input.text)
        }
        onTextChanged: if (!input.activeFocus) input.previous = input.text
        onPressed: field.tapped()
        Label {
            id: prefix
            visible: field.prefixText !== ""
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: field.prefixText
            color: "#757575"
            font: input.font
        }
        Label {
            id: suffix
            visible: field.suffixText !== ""
            anchors.right: clear.visible ? clear.left : eye.visible ? eye.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: field.suffixText
            color: "#757575"
            font: input.font
        }
        AbstractButton {
            id: clear
            objectName: "fieldClear"
            visible: field.clearable && input.text !== ""
            anchors.right: eye.visible ? eye.left : parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            // A 22 px mark on a finger-sized button.
            implicitWidth: 32
            implicitHeight: 32
            onClicked: {
                input.text = ""
                input.previous = ""
                field.edited("")
            }
            background: Item {
                Rectangle { anchors.centerIn: parent; width: 22; height: 22; radius: 11; color: "#BDBDBD" }
            }
            contentItem: Text {
                text: "×"
                color: "white"
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        EyeButton {
            id: eye
            objectName: "fieldShowHide"
            visible: field.inputType === InputRules.Password || field.inputType === InputRules.ConfirmPassword
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            open: field.passwordShown
            onClicked: field.passwordShown = !field.passwordShown
        }
    }
    Label {
        objectName: "fieldError"
        visible: field.errorText !== ""
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: field.errorText
        color: "#FF6C6C"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: "K2D"
        font.pixelSize: 11
    }
}
