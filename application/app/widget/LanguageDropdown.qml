pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The compact language switch of the sign-in screen. It shows a new choice at once, before the caller
// passes the new code back.
ComboBox {
    id: switcher
    property string languageCode: "th"
    property string shownCode: switcher.languageCode
    readonly property var options: [
        {code: "th", label: "ไทย", badge: "ก"},
        {code: "en", label: "English", badge: "A"},
        {code: "my", label: "မြန်မာ", badge: "မ"}
    ]
    signal chosen(string code)

    onLanguageCodeChanged: switcher.shownCode = switcher.languageCode
    implicitWidth: 115
    implicitHeight: 40
    model: switcher.options
    textRole: "label"
    currentIndex: KitRules.languageOptionIndex(switcher.shownCode)
    background: Rectangle {
        radius: 12
        color: "white"
        border.width: 1
        border.color: "#D9E2F1"
    }
    contentItem: RowLayout {
        spacing: 6
        LetterBadge {
            Layout.leftMargin: 6
            text: switcher.options[switcher.currentIndex].badge
        }
        Label {
            Layout.fillWidth: true
            text: switcher.options[switcher.currentIndex].label
            color: "#324C7B"
            font.family: "K2D"
            font.bold: true
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
    indicator: Chevron {
        x: switcher.width - width - 6
        y: (switcher.height - height) / 2
    }
    popup.y: switcher.height + 6
    popup.width: 115
    delegate: ItemDelegate {
        id: option
        required property var modelData
        required property int index
        width: 115
        background: Rectangle {
            radius: 8
            color: option.index === switcher.currentIndex ? "#E8F0FE" : "white"
        }
        contentItem: RowLayout {
            spacing: 6
            LetterBadge { text: option.modelData.badge }
            Label {
                Layout.fillWidth: true
                text: option.modelData.label
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
    }
    onActivated: (index) => {
        const code = switcher.options[index].code
        if (!code)
            return
        switcher.shownCode = code
        switcher.chosen(code)
    }
}
