pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The statistics' month picker, 300 wide. Arguments: "today" and "initial" ("yyyy-MM-dd", initial may be
// absent) and "year" (the year shown first). A month answers {year, month}; "ยกเลิก" answers nothing.
AppDialog {
    id: picker
    readonly property string today: picker.dialogArguments.today ?? ""
    readonly property string initial: picker.dialogArguments.initial ?? ""
    property int year: picker.dialogArguments.year ?? DatePickers.yearOf(picker.today)

    width: 300
    padding: 16
    dismissOnOutside: true

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            objectName: "monthPickerTitle"
            Layout.fillWidth: true
            text: "เลือกเดือน"
            color: "#324C7B"
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 18
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ToolButton {
                objectName: "monthPickerPreviousYear"
                implicitWidth: 40
                implicitHeight: 40
                onClicked: picker.year -= 1
                contentItem: Chevron { rotation: 90; color: "#324C7B" }
            }
            Label {
                objectName: "monthPickerYear"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: String(picker.year + 543)
                color: "#324C7B"
                font.family: "K2D"
                font.bold: true
                font.pixelSize: 18
            }
            ToolButton {
                id: nextYear
                objectName: "monthPickerNextYear"
                implicitWidth: 40
                implicitHeight: 40
                enabled: DatePickers.statsNextYearEnabled(picker.year, picker.today)
                onClicked: picker.year += 1
                contentItem: Chevron { rotation: -90; color: nextYear.enabled ? "#324C7B" : "#BDBDBD" }
            }
        }
        GridLayout {
            id: months
            Layout.fillWidth: true
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: 12
                delegate: AbstractButton {
                    id: monthButton
                    required property int index
                    readonly property int month: monthButton.index + 1
                    readonly property bool filled: picker.initial !== "" && DatePickers.yearOf(picker.initial) === picker.year
                                                   && DatePickers.monthOf(picker.initial) === monthButton.month
                    objectName: "month" + monthButton.month
                    // Three equal columns, each button 2.2 times as wide as high.
                    Layout.preferredWidth: (picker.availableWidth - 2 * months.columnSpacing) / 3
                    Layout.preferredHeight: Math.round(monthButton.width / 2.2)
                    enabled: DatePickers.statsMonthEnabled(picker.year, monthButton.month, picker.today)
                    onClicked: picker.finish("ok", {year: picker.year, month: monthButton.month})
                    background: Rectangle {
                        radius: 8
                        color: monthButton.filled ? (monthButton.enabled ? "#324C7B" : "#BDBDBD") : "white"
                        border.width: 1
                        border.color: monthButton.enabled ? "#324C7B" : "#E0E0E0"
                    }
                    contentItem: Text {
                        text: DatePickers.shortMonthName(monthButton.month)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: monthButton.filled ? "white" : monthButton.enabled ? "#324C7B" : "#BDBDBD"
                        font.family: "K2D"
                        font.pixelSize: 14
                    }
                }
            }
        }
        AppRoundButton {
            objectName: "dialogCancel"
            Layout.alignment: Qt.AlignRight
            text: Localizations.local.txtCancelThai
            style: "outline"
            onClicked: picker.dismiss("cancel")
        }
    }
}
