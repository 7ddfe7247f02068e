import QtQuick
import QtQuick.Layouts
import Vantora

// A newer version that is not forced: the update, or "Later" for the rest of this run.
UpdateCard {
    id: overlay
    property WindowsUpdateButtonState updateState: null
    signal later()

    objectName: "softUpdateOverlay"
    title: Localizations.local.txtSoftUpdateTitle
    message: Localizations.local.txtSoftUpdateMessage

    WindowsUpdateButton {
        Layout.fillWidth: true
        updateState: overlay.updateState
    }
    AppRoundButton {
        objectName: "updateLater"
        Layout.fillWidth: true
        style: "white"
        text: Localizations.local.txtSoftUpdateLater
        onClicked: overlay.later()
    }
}
