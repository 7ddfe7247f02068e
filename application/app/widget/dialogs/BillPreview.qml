pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The preview of a one-time bill while a saved item is corrected: the rows the weighing controller
// computed ("rows": kind, number, name, value, unit), drawn as they come. Read-only; a tap outside closes it.
AppDialog {
    id: preview
    readonly property var rows: preview.dialogArguments.rows ?? []
    dismissOnOutside: true
    padding: 16

    // Scrolls when the bill is taller than most of the window.
    Flickable {
        id: scroller
        objectName: "billPreviewScroller"
        width: parent ? parent.width : 0
        implicitWidth: column.implicitWidth
        implicitHeight: Math.min(column.implicitHeight, (preview.Overlay.overlay ? preview.Overlay.overlay.height : 690) * 0.8)
        height: scroller.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 4

            Repeater {
                model: preview.rows
                delegate: Item {
                    id: entry
                    required property var modelData
                    readonly property string kind: entry.modelData.kind
                    readonly property bool indented: entry.kind !== "line" && entry.kind !== "total"
                    readonly property int size: entry.kind === "total" ? 18 : 14
                    Layout.fillWidth: true
                    implicitHeight: entry.kind === "divider" ? 9 : rowLine.implicitHeight + (entry.kind === "remainder" ? 4 : 0)

                    Rectangle {
                        visible: entry.kind === "divider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: ThemeConfig.primary
                    }
                    RowLayout {
                        id: rowLine
                        visible: entry.kind !== "divider"
                        width: parent.width
                        spacing: 6
                        Text {
                            Layout.preferredWidth: entry.indented ? 34 : 24
                            text: entry.kind === "line" ? entry.modelData.number + "." : ""
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: entry.size
                        }
                        Text {
                            objectName: "billPreviewName"
                            Layout.fillWidth: true
                            text: entry.modelData.name
                            elide: Text.ElideRight
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: entry.size
                        }
                        Text {
                            objectName: "billPreviewValue"
                            text: entry.modelData.value
                            horizontalAlignment: Text.AlignRight
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: entry.size
                            font.bold: entry.kind === "total"
                            font.underline: entry.kind === "remainder"
                        }
                        Text {
                            Layout.preferredWidth: 36
                            text: entry.modelData.unit
                            horizontalAlignment: Text.AlignRight
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: entry.size
                        }
                    }
                }
            }
        }
    }
}
