import QtQuick
import QtQuick.Controls
import Vantora

// One row of a stock table: label, value (or an editable number field) and unit. The field's text goes
// through the controller's filter: `edit` returns what stays.
Item {
    id: row
    property string label
    property string value
    property string unit
    property bool editable: false
    property var edit: null  // function(text) -> kept text
    property string fieldName
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight, row.editable ? 36 : 0, 24)

    Text {
        id: labelText
        width: row.width * 0.42
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        wrapMode: Text.Wrap
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }
    Text {
        id: valueText
        x: labelText.width + 4
        width: row.width - labelText.width - unitText.width - 12
        anchors.verticalCenter: parent.verticalCenter
        visible: !row.editable
        text: row.value
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        font.bold: true
    }
    TextField {
        id: field
        objectName: row.fieldName
        x: labelText.width + 4
        width: valueText.width
        height: 36
        anchors.verticalCenter: parent.verticalCenter
        visible: row.editable
        text: row.value
        horizontalAlignment: TextInput.AlignRight
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        topPadding: 4
        bottomPadding: 4
        background: Rectangle { radius: 6; color: "white"; border.color: ThemeConfig.grey300 }
        onTextEdited: {
            if (!row.edit) return
            const kept = row.edit(field.text)
            if (kept !== field.text) field.text = kept
            // Back to the controller's text, so that a refill (the whole stock, the values by volume) shows.
            field.text = Qt.binding(() => row.value)
        }
    }
    Text {
        id: unitText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(40, unitText.implicitWidth)
        text: row.unit
        horizontalAlignment: Text.AlignRight
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }
}
