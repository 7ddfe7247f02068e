import QtQuick
import QtQuick.Controls
import Vantora

// The bottom-sheet modal route: a sheet that slides up from the bottom edge over the dimmed page (250 ms
// up, 200 ms down) and hands back the value it closes with, like AppDialog (the dialog host builds it
// with its id and arguments). Only the painting moves: at animation value v the sheet is drawn
// KitRules.sheetOffset(height, v) below its resting place. A tap on the dimmed page, Escape or dragging
// the sheet down past a third of its height closes it without a value. The content goes into the sheet.
Popup {
    id: sheet
    required property int dialogId
    required property var dialogArguments
    property var answer: null
    property string reason: ""
    // 0: closed, below the bottom edge; 1: in place.
    property real progress: 0
    property real dragOffset: 0
    readonly property real restingY: sheet.height - panel.height
    readonly property real panelY: panel.y
    readonly property real panelHeight: panel.height
    default property alias sheetData: panelContent.data

    function finish(why: string, value: var) {
        sheet.reason = why
        sheet.answer = value === undefined ? null : value
        sheet.close()
    }
    function dismiss(why: string) {
        sheet.finish(why, null)
    }

    // The popup covers the page; the sheet is the panel at its bottom.
    parent: Overlay.overlay
    x: 0
    y: 0
    width: sheet.parent ? sheet.parent.width : 360
    height: sheet.parent ? sheet.parent.height : 690
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Item {}
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }
    enter: Transition {
        NumberAnimation { property: "progress"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "progress"; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    MouseArea {
        objectName: "sheetBarrier"
        width: sheet.width
        height: sheet.height
        onPressed: {
            if (sheet.opened && DialogHost.topDialogId() === sheet.dialogId)
                sheet.dismiss("outside")
        }
    }
    Rectangle {
        id: panel
        width: sheet.width
        height: panelContent.childrenRect.height + 12
        y: sheet.height - panel.height + KitRules.sheetOffset(panel.height, sheet.progress) + sheet.dragOffset
        color: "white"
        radius: 16
        // Only the top corners are round.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
        // Taps on the sheet stay on the sheet.
        MouseArea {
            anchors.fill: parent
        }
        Item {
            id: panelContent
            y: 12
            width: panel.width
            height: panelContent.childrenRect.height
        }
        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onTranslationChanged: sheet.dragOffset = Math.max(0, drag.translation.y)
            onActiveChanged: {
                if (drag.active)
                    return
                if (sheet.dragOffset > panel.height / 3)
                    sheet.dismiss("close")
                else
                    sheet.dragOffset = 0
            }
        }
    }
    Connections {
        target: DialogHost
        function onCloseRequested(id: int) {
            if (id === sheet.dialogId)
                sheet.dismiss("other")
        }
    }
    Component.onCompleted: open()
    onClosed: {
        DialogHost.complete(sheet.dialogId, sheet.answer, sheet.reason === "" ? "back" : sheet.reason)
        sheet.destroy()
    }
}
