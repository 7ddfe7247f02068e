pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The manager-PIN entry: six cells on the primary colour, digits only. It answers the six digits as soon
// as the sixth is typed; the close icon closes it without an answer. It never judges the PIN and keeps it
// only while it is open. Arguments: "landscape" (half width and the compact cells).
AppDialog {
    id: pinDialog
    readonly property bool compact: pinDialog.landscape
    readonly property int digits: 6
    dismissOnOutside: false
    dismissOnBack: false
    padding: pinDialog.compact ? 16 : 20

    background: Rectangle {
        color: "#324C7B"
        radius: 12
    }

    onOpened: entry.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            LockIcon {
                Layout.alignment: Qt.AlignVCenter
            }
            Label {
                objectName: "managerPinPrompt"
                Layout.fillWidth: true
                text: Localizations.local.txtManagerPinPrompt
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: "K2D"
                font.weight: Font.Medium
                font.pixelSize: pinDialog.compact ? 14 : 16
            }
            CloseIcon {
                objectName: "dialogClose"
                Layout.alignment: Qt.AlignTop
                color: "white"
                onClicked: pinDialog.dismiss("close")
            }
        }
        Item {
            id: cells
            Layout.fillWidth: true
            implicitHeight: cells.side
            readonly property real side: Math.max(16, Math.min(pinDialog.compact ? 22 * 1.6 : 40,
                                                               (cells.width - 40) / pinDialog.digits))
            // Takes the keys; the cells only show what it holds.
            TextInput {
                id: entry
                objectName: "managerPinEntry"
                width: 1
                height: 1
                opacity: 0
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: pinDialog.digits
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                onTextChanged: {
                    if (entry.text.length === pinDialog.digits)
                        pinDialog.finish("ok", entry.text)
                }
            }
            Row {
                anchors.centerIn: parent
                spacing: (cells.width - cells.side * pinDialog.digits) / (pinDialog.digits + 1)
                Repeater {
                    model: pinDialog.digits
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        readonly property bool filled: cell.index < entry.text.length
                        width: cells.side
                        height: cells.side
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: cell.index === entry.text.length ? "#9DB7E8" : "white"
                        Text {
                            anchors.centerIn: parent
                            text: "●"
                            color: "white"
                            font.pixelSize: cells.side * 0.4
                            opacity: cell.filled ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 150 } }
                        }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: entry.forceActiveFocus()
            }
        }
    }
}
