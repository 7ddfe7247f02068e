import QtQuick
import QtQuick.Layouts
import Vantora

// A forced update: it cannot be closed; without an installer address nothing can be pressed.
UpdateCard {
    id: overlay
    property WindowsUpdateButtonState updateState: null

    objectName: "forceUpdateOverlay"
    title: Localizations.local.txtForceUpdateTitle
    message: Localizations.local.txtForceUpdateMessage

    WindowsUpdateButton {
        Layout.fillWidth: true
        updateState: overlay.updateState
    }
}
