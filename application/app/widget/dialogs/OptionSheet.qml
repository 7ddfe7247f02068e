pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A selection list's options as a bottom sheet at most 500 high. Arguments: "title", "options" (texts),
// "current" (the text chosen now). A row answers its text; closing the sheet otherwise changes nothing.
ModalBottomSheet {
    id: optionSheet
    readonly property var options: optionSheet.dialogArguments.options ?? []
    readonly property string current: optionSheet.dialogArguments.current ?? ""

    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            objectName: "optionSheetTitle"
            Layout.fillWidth: true
            Layout.margins: 12
            text: optionSheet.dialogArguments.title ?? ""
            color: "#324C7B"
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 18
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E0E0E0"
        }
        ListView {
            id: optionList
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(500 - 60, optionList.contentHeight)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: optionSheet.options
            delegate: ItemDelegate {
                id: row
                required property string modelData
                required property int index
                readonly property bool isCurrent: row.modelData === optionSheet.current
                objectName: "option_" + row.index
                width: optionList.width
                implicitHeight: 48
                onClicked: optionSheet.finish("ok", row.modelData)
                background: Rectangle {
                    color: row.isCurrent ? Qt.rgba(0.196, 0.298, 0.482, 0.08) : "white"
                }
                contentItem: Text {
                    text: row.modelData
                    color: "#324C7B"
                    font.family: "K2D"
                    font.bold: row.isCurrent
                    font.pixelSize: 15
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 12
                }
            }
        }
    }
}
