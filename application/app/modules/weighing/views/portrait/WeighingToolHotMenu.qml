pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// The saved-device picker of the portrait hot-menu panel: the device buttons one under the other, as wide
// as the panel, labels at the start. The rows come from the controller ({label, isDefault, isSelected}).
ListView {
    id: picker
    property var rows: []
    // Shown instead of an empty list when set: why there is nothing to pick, and a way to add something.
    property string emptyText: ""
    property string emptyActionText: ""
    signal itemTapped(int index)
    signal emptyActionTapped()

    spacing: 4
    clip: true
    model: picker.rows.length
    delegate: DeviceButton {
        id: device
        required property int index
        width: picker.width
        height: Math.max(40 * SizeHelper.unitHeight, 40, device.implicitHeight)
        alignStart: true
        fontSize: 11
        label: picker.rows[device.index].label
        isDefault: picker.rows[device.index].isDefault
        isSelected: picker.rows[device.index].isSelected
        onTapped: picker.itemTapped(device.index)
    }
    SavedScaleOffer {
        parent: picker
        width: picker.width
        visible: picker.rows.length === 0 && picker.emptyText !== ""
        fontSize: 11
        message: picker.emptyText
        actionText: picker.emptyActionText
        onActionTapped: picker.emptyActionTapped()
    }
}
