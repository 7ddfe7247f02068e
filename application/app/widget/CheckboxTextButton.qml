import QtQuick
import QtQuick.Controls
import Vantora

// A check box with the label "ตั้งค่าเริ่มต้น". It keeps no state: a tap on the box or the label asks for the
// opposite of `value`.
AbstractButton {
    id: control
    property bool value: false
    signal changed(bool value)

    implicitWidth: control.implicitContentWidth
    implicitHeight: Math.max(32, control.implicitContentHeight)
    onClicked: control.changed(!control.value)
    contentItem: Row {
        spacing: 8
        Rectangle {
            objectName: "checkboxBox"
            width: 20
            height: 20
            radius: 5
            anchors.verticalCenter: parent.verticalCenter
            color: control.value ? "#324C7B" : "white"
            border.width: 2
            border.color: "#324C7B"
            Text {
                anchors.centerIn: parent
                visible: control.value
                text: "✓"
                color: "white"
                font.pixelSize: 14
                font.bold: true
            }
        }
        Label {
            objectName: "checkboxLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: Localizations.local.txtCheckboxSetDefault
            color: "#324C7B"
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 14
        }
    }
}
