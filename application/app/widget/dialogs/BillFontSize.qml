pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The receipt font scales as a bottom sheet. Arguments: "current" (the scale now), "activeColor". A row
// answers its scale; closing the sheet otherwise changes nothing.
ModalBottomSheet {
    id: fontSheet
    readonly property color active: fontSheet.dialogArguments.activeColor ?? "#324C7B"
    readonly property real current: fontSheet.dialogArguments.current ?? 1.0

    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.margins: 12
            text: Localizations.local.txtBillFontSizeTitle
            color: fontSheet.active
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 18
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E0E0E0"
        }
        Repeater {
            model: KitRules.billFontScales()
            delegate: ItemDelegate {
                id: row
                required property real modelData
                required property int index
                readonly property bool isCurrent: KitRules.sameBillFontScale(row.modelData, fontSheet.current)
                objectName: "fontScale" + row.index
                Layout.fillWidth: true
                implicitHeight: 48
                // The largest preview "A" needs the row's height less these paddings.
                topPadding: 4
                bottomPadding: 4
                onClicked: fontSheet.finish("ok", row.modelData)
                background: Rectangle {
                    color: row.isCurrent ? Qt.rgba(fontSheet.active.r, fontSheet.active.g, fontSheet.active.b, 0.08)
                                         : "white"
                }
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        Layout.preferredWidth: 40
                        text: "A"
                        color: fontSheet.active
                        horizontalAlignment: Text.AlignHCenter
                        font.family: "K2D"
                        font.bold: true
                        font.pixelSize: KitRules.previewFontSize(row.modelData)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: KitRules.billFontScaleLabel(row.modelData)
                        color: fontSheet.active
                        font.family: "K2D"
                        font.bold: true
                        font.pixelSize: 15
                    }
                    Text {
                        objectName: "fontScaleCheck"
                        visible: row.isCurrent
                        text: "✓"
                        color: fontSheet.active
                        font.pixelSize: 18
                        font.bold: true
                    }
                }
            }
        }
    }
}
