pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The date-range picker, calendar only. Arguments ("yyyy-MM-dd"; "" for no limit): "start", "end",
// "first", "last", "today", "helpText" (the heading, none without it) and "language". A
// first tap starts a range, a second one ends it. "ตกลง" answers {start, end}; the other ways of closing
// answer nothing.
AppDialog {
    id: picker
    readonly property string language: picker.dialogArguments.language ?? "th"
    readonly property string today: picker.dialogArguments.today ?? ""
    property string start: picker.dialogArguments.start ?? ""
    property string end: picker.dialogArguments.end ?? ""
    readonly property string shown: picker.start !== "" ? picker.start : (picker.dialogArguments.last || picker.today)

    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 16 : 344, 344)
    padding: 0
    topPadding: 0
    bottomPadding: 0
    dismissOnOutside: true

    ColumnLayout {
        width: parent.width
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 32
            color: "#324C7B"
            radius: 12
            // Square lower corners: only the dialog's top is round.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 12
                color: "#324C7B"
            }
            ColumnLayout {
                id: header
                x: 20
                y: 16
                width: parent.width - 40
                spacing: 4
                Label {
                    objectName: "rangePickerHelp"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: picker.dialogArguments.helpText ?? ""
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: "K2D"
                    font.pixelSize: 14
                }
                Label {
                    objectName: "rangePickerChosen"
                    Layout.fillWidth: true
                    text: DatePickers.dayText(picker.start, picker.language) + " – "
                          + (picker.end !== "" ? DatePickers.dayText(picker.end, picker.language) : "…")
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: "K2D"
                    font.bold: true
                    font.pixelSize: 18
                }
            }
        }
        CalendarMonth {
            objectName: "rangePickerCalendar"
            Layout.fillWidth: true
            Layout.margins: 12
            year: DatePickers.yearOf(picker.shown)
            month: DatePickers.monthOf(picker.shown)
            first: picker.dialogArguments.first ?? ""
            last: picker.dialogArguments.last ?? ""
            today: picker.today
            start: picker.start
            end: picker.end
            language: picker.language
            onDayTapped: (key) => {
                const next = DatePickers.tapRange(picker.start, picker.end, key)
                picker.start = next.start
                picker.end = next.end
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            AppRoundButton {
                objectName: "dialogCancel"
                text: Localizations.local.txtCancel
                style: "outline"
                onClicked: picker.dismiss("cancel")
            }
            AppRoundButton {
                objectName: "dialogOk"
                enabled: picker.start !== ""
                text: Localizations.local.txtOk
                onClicked: picker.finish("ok", {start: picker.start, end: picker.end !== "" ? picker.end : picker.start})
            }
        }
    }
}
