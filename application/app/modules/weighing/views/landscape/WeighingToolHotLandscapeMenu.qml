pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The saved-device picker of the right panel: a title and a four-column grid of device buttons. The rows
// come from the controller ({label, isDefault, isSelected} each).
ColumnLayout {
    id: picker
    property var rows: []
    property string pickerTitle: ""
    // Shown instead of an empty grid when set: why there is nothing to pick, and a way to add something.
    property string emptyText: ""
    property string emptyActionText: ""
    signal itemTapped(int index)
    signal emptyActionTapped()
    spacing: 8

    Text {
        Layout.margins: 12
        visible: picker.pickerTitle !== ""
        text: picker.pickerTitle
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.weight: Font.Medium
        font.pixelSize: SizeHelper.landscapeSubHeadingFontSize
    }
    SavedScaleOffer {
        Layout.fillWidth: true
        Layout.margins: 12
        visible: picker.rows.length === 0 && picker.emptyText !== ""
        message: picker.emptyText
        actionText: picker.emptyActionText
        onActionTapped: picker.emptyActionTapped()
    }
    GridView {
        id: grid
        Layout.fillWidth: true
        Layout.fillHeight: true
        cellWidth: width / 4
        cellHeight: cellWidth / 0.8
        clip: true
        model: picker.rows.length
        delegate: Item {
            id: cell
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            DeviceButton {
                anchors.fill: parent
                anchors.margins: 6
                label: picker.rows[cell.index].label
                isDefault: picker.rows[cell.index].isDefault
                isSelected: picker.rows[cell.index].isSelected
                onTapped: picker.itemTapped(cell.index)
            }
        }
    }
}
