pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The expense-type dropdown: items grouped under header rows that cannot be chosen. `groups` is a list
// of {key, items}; the keys "COGS", "SELLING" and "ADMIN" show their Thai headers, any other key itself.
ColumnLayout {
    id: dropdown
    property var groups: []
    property string value: ""
    readonly property bool wide: dropdown.width > 600
    readonly property bool hasError: errorState.hasError
    // The flat menu: a header row ({header}) before each group's items ({text}).
    readonly property var rows: {
        const out = []
        for (const g of dropdown.groups) {
            out.push({header: dropdown.headerText(g.key), text: ""})
            for (const t of g.items)
                out.push({header: "", text: t})
        }
        return out
    }
    signal chosen(string text)

    function headerText(key: string): string {
        if (key === "COGS") return Localizations.local.txtExpenseGroupCogs
        if (key === "SELLING") return Localizations.local.txtExpenseGroupSelling
        if (key === "ADMIN") return Localizations.local.txtExpenseGroupAdmin
        return key
    }
    function attemptSave() {
        errorState.attemptSave(dropdown.value)
    }

    spacing: 2
    CustomDropdownHeaderState { id: errorState }

    RowLayout {
        spacing: 0
        Label {
            text: Localizations.local.txtExpenseTypeTitle
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 14
        }
        Label { text: " *"; color: "#FF6C6C"; font.pixelSize: 14 }
    }
    ComboBox {
        id: box
        objectName: "dropdownBox"
        Layout.fillWidth: true
        implicitHeight: dropdown.wide ? 35 : 50
        model: dropdown.rows
        textRole: "text"
        currentIndex: {
            for (let i = 0; i < dropdown.rows.length; ++i)
                if (dropdown.rows[i].header === "" && dropdown.rows[i].text === dropdown.value && dropdown.value !== "")
                    return i
            return -1
        }
        displayText: box.currentIndex < 0 ? Localizations.local.txtExpenseTypeHint : dropdown.value
        font.family: "K2D"
        font.pixelSize: 14
        background: Rectangle {
            radius: 8
            color: "white"
            border.width: 1
            border.color: dropdown.hasError ? "#FF6C6C" : "#DDC9C9C9"
        }
        contentItem: Text {
            leftPadding: 12
            rightPadding: box.indicator.width + 8
            text: box.displayText
            color: "#324C7B"
            font: box.font
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: Chevron {
            x: box.width - width - 12
            y: (box.height - height) / 2
        }
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            readonly property bool isHeader: row.modelData.header !== ""
            width: box.width
            height: row.isHeader ? 40 : dropdown.wide ? 37 : 50
            enabled: !row.isHeader
            background: Rectangle {
                color: row.isHeader ? Qt.rgba(0.68, 0.85, 0.9, 0.3) : row.highlighted ? "#EEF2F8" : "white"
                Rectangle { visible: row.isHeader; width: parent.width; height: 1; color: "#66324C7B" }
                Rectangle { visible: row.isHeader; y: parent.height - 1; width: parent.width; height: 1; color: "#66324C7B" }
            }
            contentItem: Text {
                text: row.isHeader ? row.modelData.header : row.modelData.text
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 14
                font.weight: row.isHeader ? Font.DemiBold : Font.Normal
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
        onActivated: (index) => {
            const row = dropdown.rows[index]
            if (row.header !== "")
                return
            errorState.choose()
            dropdown.chosen(row.text)
        }
    }
    Label {
        objectName: "dropdownError"
        visible: dropdown.hasError
        Layout.fillWidth: true
        text: errorState.errorMessage
        color: "#FF6C6C"
        font.family: "K2D"
        font.pixelSize: 11
    }
}
