import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// Materials of the bill with more than one unit price. Arguments: "title", "entries" ([{name, line}]),
// "cancelText", "confirmText", "landscape". "ยืนยัน" answers true; every other way of closing answers
// nothing. A tap beside it leaves it open. The list scrolls past 35 % of the screen height.
AppDialog {
    id: warning
    readonly property var args: warning.dialogArguments
    dismissOnOutside: false
    dismissOnBack: true
    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            objectName: "mismatchTitle"
            Layout.fillWidth: true
            text: warning.args.title ?? ""
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        ListView {
            id: entries
            objectName: "mismatchEntries"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(entries.contentHeight, (warning.Overlay.overlay ? warning.Overlay.overlay.height : 600) * 0.35)
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: warning.args.entries ?? []
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                width: ListView.view.width
                implicitHeight: cardColumn.implicitHeight + 16
                radius: 8
                color: "#F5F7FA"
                border.width: 1
                border.color: "#DDE3EC"
                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 2
                    Label {
                        objectName: "mismatchName" + card.index
                        Layout.fillWidth: true
                        text: card.modelData.name
                        color: "#324C7B"
                        wrapMode: Text.Wrap
                        font.family: "K2D"
                        font.weight: Font.Medium
                        font.pixelSize: 15
                    }
                    Label {
                        objectName: "mismatchLine" + card.index
                        Layout.fillWidth: true
                        text: card.modelData.line
                        color: "#C62828"
                        wrapMode: Text.Wrap
                        font.family: "K2D"
                        font.pixelSize: 14
                    }
                }
            }
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: warning.args.cancelText ?? ""
            confirmText: warning.args.confirmText ?? ""
            onCancelled: warning.finish("cancel", false)
            onConfirmed: warning.finish("ok", true)
        }
    }
}
