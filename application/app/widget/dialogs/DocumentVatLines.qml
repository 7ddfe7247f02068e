pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The read-only VAT list of a note's lines. Arguments: "rows" ([{name, vat, rate}]), "landscape". A tap
// outside closes it; it answers nothing.
AppDialog {
    id: dialog
    dismissOnOutside: true
    dismissOnBack: true
    readonly property real textSize: Overlay.overlay && Overlay.overlay.width > 600 ? 11.5 : 13.5
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 48, dialog.landscape ? 560 : 420) : 300
    padding: 20
    background: Rectangle {
        color: "white"
        radius: 12
    }
    component LineRow: Rectangle {
        id: row
        required property var modelData
        required property int index
        objectName: "vatLinesRow" + row.index
        Layout.fillWidth: true
        implicitHeight: cells.implicitHeight + 12
        color: row.index % 2 === 0 ? "white" : ThemeConfig.documentBlue
        border.color: ThemeConfig.fieldBorder
        RowLayout {
            id: cells
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            width: parent.width - 16
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: row.modelData.name
                elide: Text.ElideRight
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: dialog.textSize
            }
            Label {
                text: row.modelData.vat
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: dialog.textSize
            }
            Label {
                Layout.preferredWidth: 44
                horizontalAlignment: Text.AlignRight
                text: row.modelData.rate
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: dialog.textSize
            }
        }
    }
    contentItem: ColumnLayout {
        spacing: 10
        Label {
            objectName: "vatLinesTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "รายการ"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: -1
            Repeater {
                model: dialog.dialogArguments.rows ?? []
                delegate: LineRow {}
            }
        }
    }
}
