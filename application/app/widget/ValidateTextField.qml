import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The boxed field of the sign-in form: a white label above a white box; the screen supplies the error
// text. A change that leaves text reports itself; clearing the field reports nothing.
ColumnLayout {
    id: field
    property string label: ""
    property alias text: input.text
    property string errorMessage: ""
    // "email" or "password": the keyboard asked for; the text is never hidden.
    property string inputType: "email"
    signal edited()

    spacing: 4
    Label {
        text: field.label
        color: "white"
        font.family: "K2D"
        font.pixelSize: 12
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 46
        radius: 10
        color: "white"
        border.width: 1
        border.color: "#1F000000"
        TextField {
            id: input
            objectName: "fieldInput"
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            Accessible.name: "กล่อง " + field.label
            color: "#324C7B"
            font.family: "K2D"
            font.pixelSize: 14
            selectByMouse: true
            inputMethodHints: field.inputType === "password" ? Qt.ImhSensitiveData | Qt.ImhPreferUppercase
                                                             : Qt.ImhPreferUppercase
            background: Item {}
            onTextEdited: if (input.text !== "") field.edited()
        }
    }
    Label {
        objectName: "fieldError"
        visible: field.errorMessage !== ""
        Layout.fillWidth: true
        Accessible.name: "errorMessage : " + field.errorMessage
        text: field.errorMessage
        color: "#FF6C6C"
        wrapMode: Text.Wrap
        font.family: "K2D"
        font.pixelSize: 12
    }
}
