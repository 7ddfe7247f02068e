pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The extra cameras of a main camera, ticked in a bottom sheet. Arguments: "mainName", "max", "candidates"
// ({name} maps in list order) and "selected" (their positions, in the order they were chosen). "Confirm"
// answers the chosen positions in that order; closing the sheet otherwise changes nothing.
ModalBottomSheet {
    id: picker
    readonly property var candidates: picker.dialogArguments.candidates ?? []
    readonly property int max: picker.dialogArguments.max ?? 3
    property var selection: (picker.dialogArguments.selected ?? []).slice()

    function toggle(index: int) {
        const at = picker.selection.indexOf(index)
        const next = picker.selection.slice()
        if (at >= 0)
            next.splice(at, 1)
        else if (next.length < picker.max)
            next.push(index)
        picker.selection = next
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        Text {
            objectName: "secondaryPickerTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: Localizations.local.txtSecondaryCameraPickerTitle(picker.dialogArguments.mainName ?? "-")
            color: "#324C7B"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.bold: true
            font.pixelSize: SizeHelper.titleFontSize
        }
        Text {
            objectName: "secondaryPickerHint"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            text: Localizations.local.txtSecondaryCameraPickerHint(String(picker.max))
            color: "#324C7B"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: Math.max(11, SizeHelper.detailFontSize)
        }
        Repeater {
            model: picker.candidates
            delegate: AbstractButton {
                id: row
                required property var modelData
                required property int index
                readonly property bool ticked: picker.selection.indexOf(row.index) >= 0
                readonly property color tint: row.enabled ? "#324C7B" : "#889ABD"
                objectName: "secondaryCandidate" + row.index
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                implicitHeight: 44
                enabled: row.ticked || picker.selection.length < picker.max
                onClicked: picker.toggle(row.index)
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        objectName: "secondaryCandidateBox" + row.index
                        Layout.leftMargin: 8
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: 5
                        border.width: 2
                        border.color: row.tint
                        color: row.ticked ? "#324C7B" : "white"
                        Text {
                            anchors.centerIn: parent
                            visible: row.ticked
                            text: "✓"
                            color: "white"
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        color: row.tint
                        elide: Text.ElideRight
                        font.family: "K2D"
                        font.bold: true
                        font.pixelSize: SizeHelper.bodyFontSize
                    }
                }
            }
        }
        AppRoundButton {
            objectName: "secondaryPickerConfirm"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            text: Localizations.local.txtSecondaryCameraConfirm
            fontSize: (Overlay.overlay && Overlay.overlay.width > 600) ? 16 : 15
            onClicked: picker.finish("ok", picker.selection.slice())
        }
    }
}
