pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The titled dropdown of forms. It is not a form field: a saving form calls attemptSave() so that the
// error text shows; the rule lives in CustomDropdownState. The chosen value stays with the caller.
ColumnLayout {
    id: dropdown
    property string title: ""
    property var items: []
    property string value: ""
    property bool isRequired: false
    property string hint: ""
    property string errorText: ""
    property bool isLandscape: false
    readonly property bool wide: dropdown.width > 600
    readonly property bool hasError: errorState.hasError
    signal chosen(string text)

    function attemptSave() {
        errorState.attemptSave(dropdown.isRequired, dropdown.value)
    }

    spacing: dropdown.isLandscape ? 4 : 2

    CustomDropdownState {
        id: errorState
        errorText: dropdown.errorText
    }

    RowLayout {
        spacing: 0
        visible: dropdown.title !== ""
        Label {
            text: dropdown.title
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: dropdown.isLandscape ? 11 : 14
        }
        Label {
            visible: dropdown.isRequired
            text: " *"
            color: "#FF6C6C"
            font.family: "K2D"
            font.pixelSize: dropdown.isLandscape ? 11 : 14
        }
    }
    ComboBox {
        id: box
        objectName: "dropdownBox"
        Layout.fillWidth: true
        implicitHeight: dropdown.isLandscape ? 52 : dropdown.wide ? 60 : 50
        model: dropdown.items
        currentIndex: dropdown.items.indexOf(dropdown.value)
        displayText: box.currentIndex < 0 ? dropdown.hint : box.currentText
        font.family: "K2D"
        font.pixelSize: 14
        background: Rectangle {
            radius: 8
            color: box.enabled ? "white" : "#33808080"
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
            required property string modelData
            required property int index
            width: box.width
            height: dropdown.isLandscape ? 48 : dropdown.wide ? 37 : 50
            highlighted: box.highlightedIndex === row.index
            contentItem: Text {
                text: row.modelData
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 14
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
        onActivated: (index) => {
            errorState.choose()
            dropdown.chosen(dropdown.items[index])
        }
    }
    Label {
        objectName: "dropdownError"
        visible: dropdown.hasError
        Layout.fillWidth: true
        text: errorState.errorMessage
        color: "#FF6C6C"
        wrapMode: Text.Wrap
        font.family: "K2D"
        font.pixelSize: 11
    }
}
