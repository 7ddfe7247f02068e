pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The day picker. Arguments ("yyyy-MM-dd"; "" for no limit): "initial", "first", "last", "today", and
// "language". "ตกลง" answers the chosen day; "ยกเลิก" and every other way of closing answer nothing.
AppDialog {
    id: picker
    readonly property string language: picker.dialogArguments.language ?? "th"
    readonly property string today: picker.dialogArguments.today ?? ""
    property string chosen: picker.dialogArguments.initial ?? picker.today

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
                    objectName: "dayPickerChosen"
                    Layout.fillWidth: true
                    text: DatePickers.dayText(picker.chosen, picker.language)
                    elide: Text.ElideRight
                    color: "white"
                    font.family: "K2D"
                    font.bold: true
                    font.pixelSize: 24
                }
            }
        }
        CalendarMonth {
            objectName: "dayPickerCalendar"
            Layout.fillWidth: true
            Layout.margins: 12
            year: DatePickers.yearOf(picker.chosen)
            month: DatePickers.monthOf(picker.chosen)
            first: picker.dialogArguments.first ?? ""
            last: picker.dialogArguments.last ?? ""
            today: picker.today
            start: picker.chosen
            language: picker.language
            onDayTapped: (key) => picker.chosen = key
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
                text: Localizations.local.txtOk
                onClicked: picker.finish("ok", picker.chosen)
            }
        }
    }
}
