import QtQuick
import Vantora

// What the root view lays over every route: the forced or the soft update overlay of the version
// check's monitor, or nothing. Only the overlay shown holds the update button.
Item {
    id: layer
    readonly property ForceUpdateMonitor monitor: UpdateOverlays.monitor
    readonly property int overlay: layer.monitor ? layer.monitor.overlay : UpdateOverlay.None
    readonly property WindowsUpdateButtonState button: layer.monitor ? layer.monitor.updateButton : null

    visible: layer.overlay !== UpdateOverlay.None

    ForceUpdateOverlay {
        anchors.fill: parent
        visible: layer.overlay === UpdateOverlay.Forced
        updateState: visible ? layer.button : null
    }
    SoftUpdateOverlay {
        anchors.fill: parent
        visible: layer.overlay === UpdateOverlay.Soft
        updateState: visible ? layer.button : null
        onLater: layer.monitor.dismissSoftUpdate()
    }
}
