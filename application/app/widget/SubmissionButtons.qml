pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The cancel and confirm pair of the submission dialogs: each fills half the row, 35 units high, in a
// rounded frame of the primary colour; cancel white with a primary label, confirm primary with a white one.
RowLayout {
    id: buttons
    property string cancelText: ""
    property string confirmText: ""
    signal cancelled()
    signal confirmed()
    spacing: 12
    Repeater {
        model: [false, true]
        AbstractButton {
            id: button
            required property bool modelData
            objectName: button.modelData ? "dialogOk" : "dialogCancel"
            Layout.fillWidth: true
            Layout.preferredHeight: 35
            text: button.modelData ? buttons.confirmText : buttons.cancelText
            scale: button.pressed ? 0.96 : 1.0
            Behavior on scale { NumberAnimation { duration: 80 } }
            background: Rectangle {
                radius: 20
                color: button.modelData ? "#324C7B" : "white"
                border.width: 1
                border.color: "#324C7B"
            }
            contentItem: Text {
                text: button.text
                color: button.modelData ? "white" : "#324C7B"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.family: "K2D"
                font.pixelSize: 15
            }
            onClicked: button.modelData ? buttons.confirmed() : buttons.cancelled()
        }
    }
}
