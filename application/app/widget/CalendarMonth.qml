pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One month of the date pickers: year and month navigation, the weekday row and the days. Days outside
// `first` .. `last` ("yyyy-MM-dd", "" for no limit) are drawn grey and a tap on them does nothing; a tap
// on another day emits dayTapped(key). `start` .. `end` is drawn as chosen (a single day: end "" or the
// same), `today` outlined.
ColumnLayout {
    id: calendar
    property int year: 2026
    property int month: 1  // 1 ... 12
    property string first: ""
    property string last: ""
    property string today: ""
    property string start: ""
    property string end: ""
    property string language: "th"
    property color accent: "#324C7B"
    signal dayTapped(string key)
    // A chevron that moves by `modelData` months (±12: a year, drawn doubled).
    property Component navButton: ToolButton {
        id: nav
        required property int modelData
        readonly property bool back: nav.modelData < 0
        readonly property bool twice: Math.abs(nav.modelData) === 12
        objectName: "calendar" + (nav.back ? "Previous" : "Next") + (nav.twice ? "Year" : "Month")
        implicitWidth: 36
        implicitHeight: 40
        enabled: calendar.canShift(nav.modelData)
        onClicked: calendar.shift(nav.modelData)
        contentItem: Item {
            Chevron {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: nav.twice ? (nav.back ? -4 : 4) : 0
                rotation: nav.back ? 90 : -90
                color: nav.enabled ? calendar.accent : "#BDBDBD"
            }
            Chevron {
                visible: nav.twice
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: nav.back ? 4 : -4
                rotation: nav.back ? 90 : -90
                color: nav.enabled ? calendar.accent : "#BDBDBD"
            }
        }
    }

    function show(year: int, month: int) {
        if (!DatePickers.monthEnabled(year, month, calendar.first, calendar.last))
            return
        calendar.year = year
        calendar.month = month
    }
    function shift(months: int) {
        const index = calendar.year * 12 + calendar.month - 1 + months
        calendar.show(Math.floor(index / 12), index % 12 + 1)
    }
    function canShift(months: int): bool {
        const index = calendar.year * 12 + calendar.month - 1 + months
        return DatePickers.monthEnabled(Math.floor(index / 12), index % 12 + 1, calendar.first, calendar.last)
    }

    spacing: 4

    // The weekday names and the first day of the week follow the UI language. Set through Binding: the
    // linter of Qt 6.4 knows no type for the controls' `locale`.
    readonly property var pickerLocale: Qt.locale(DatePickers.localeName(calendar.language))
    Binding { target: week; property: "locale"; value: calendar.pickerLocale }
    Binding { target: grid; property: "locale"; value: calendar.pickerLocale }

    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: [-12, -1]
            delegate: calendar.navButton
        }
        Label {
            objectName: "calendarMonthTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: DatePickers.monthTitle(calendar.year, calendar.month, calendar.language)
            elide: Text.ElideRight
            color: calendar.accent
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 16
        }
        Repeater {
            model: [1, 12]
            delegate: calendar.navButton
        }
    }
    DayOfWeekRow {
        id: week
        Layout.fillWidth: true
        delegate: Text {
            required property string shortName
            text: shortName
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#757575"
            font.family: "K2D"
            font.pixelSize: 12
        }
    }
    MonthGrid {
        id: grid
        objectName: "calendarGrid"
        Layout.fillWidth: true
        Layout.preferredHeight: 6 * 40
        year: calendar.year
        month: calendar.month - 1
        spacing: 0
        onClicked: (date) => {
            const key = DatePickers.dayKey(date.getFullYear(), date.getMonth() + 1, date.getDate())
            if (date.getMonth() + 1 !== calendar.month || date.getFullYear() !== calendar.year)
                return
            if (DatePickers.dayEnabled(date.getFullYear(), date.getMonth() + 1, date.getDate(), calendar.first, calendar.last))
                calendar.dayTapped(key)
        }
        delegate: Item {
            id: cell
            required property var model
            readonly property bool inMonth: cell.model.month === grid.month
            readonly property string key: DatePickers.dayKey(cell.model.year, cell.model.month + 1, cell.model.day)
            readonly property bool allowed: DatePickers.dayEnabled(cell.model.year, cell.model.month + 1, cell.model.day,
                                                                   calendar.first, calendar.last)
            readonly property bool edge: cell.key === calendar.start || cell.key === calendar.end
            readonly property bool within: DatePickers.inRange(calendar.start, calendar.end, cell.key)
            objectName: cell.inMonth ? "day-" + cell.key : ""
            implicitWidth: 40
            implicitHeight: 40
            enabled: cell.inMonth && cell.allowed
            // The band between the two ends of a range.
            Rectangle {
                visible: cell.inMonth && cell.within && calendar.end !== "" && calendar.end !== calendar.start
                anchors.verticalCenter: parent.verticalCenter
                x: cell.key === calendar.start ? parent.width / 2 : 0
                width: cell.key === calendar.start || cell.key === calendar.end ? parent.width / 2 : parent.width
                height: 34
                color: Qt.rgba(calendar.accent.r, calendar.accent.g, calendar.accent.b, 0.15)
            }
            Rectangle {
                visible: cell.inMonth && (cell.edge || cell.key === calendar.today)
                anchors.centerIn: parent
                width: 34
                height: 34
                radius: 17
                color: cell.edge ? calendar.accent : "transparent"
                border.width: cell.key === calendar.today && !cell.edge ? 1 : 0
                border.color: calendar.accent
            }
            Text {
                anchors.centerIn: parent
                visible: cell.inMonth
                text: String(cell.model.day)
                color: cell.edge ? "white" : !cell.allowed ? "#BDBDBD" : calendar.accent
                font.family: "K2D"
                font.pixelSize: 14
            }
        }
    }
}
