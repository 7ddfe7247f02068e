import QtQuick
import Vantora

// What the root view lays over every route: the forced or the soft update overlay of the version
// check's monitor, or nothing. Only the overlay shown holds the update button. The overlays are made when
// the first of them is to be shown, not with the root view: most runs never show one, and the first
// frame need not pay for them. Named by file, not by type, so that their files (and the card, the button
// and the controls in them) are read only then too. Once made they stay.
Item {
    id: overlays
    readonly property ForceUpdateMonitor monitor: UpdateOverlays.monitor
    readonly property int overlay: overlays.monitor ? overlays.monitor.overlay : UpdateOverlay.None
    readonly property WindowsUpdateButtonState button: overlays.monitor ? overlays.monitor.updateButton : null
    readonly property bool shown: overlays.overlay !== UpdateOverlay.None
    property bool made: false

    visible: overlays.shown
    onShownChanged: if (overlays.shown) overlays.made = true
    Component.onCompleted: if (overlays.shown) overlays.made = true

    // Each overlay is given its state from here once made: the components name nothing outside them.
    Loader {
        id: forcedLoader
        anchors.fill: parent
        source: overlays.made ? "ForceUpdateOverlay.qml" : ""
    }
    Loader {
        id: softLoader
        anchors.fill: parent
        source: overlays.made ? "SoftUpdateOverlay.qml" : ""
    }
    readonly property Item forced: forcedLoader.item as Item
    readonly property Item soft: softLoader.item as Item

    Binding {
        target: overlays.forced
        when: overlays.forced !== null
        property: "visible"
        value: overlays.overlay === UpdateOverlay.Forced
    }
    Binding {
        target: overlays.forced
        when: overlays.forced !== null
        property: "updateState"
        value: overlays.overlay === UpdateOverlay.Forced ? overlays.button : null
    }
    Binding {
        target: overlays.soft
        when: overlays.soft !== null
        property: "visible"
        value: overlays.overlay === UpdateOverlay.Soft
    }
    Binding {
        target: overlays.soft
        when: overlays.soft !== null
        property: "updateState"
        value: overlays.overlay === UpdateOverlay.Soft ? overlays.button : null
    }
    Connections {
        target: overlays.soft
        // The soft overlay's "later"; the layer does not name its type.
        ignoreUnknownSignals: true
        function onLater() { overlays.monitor.dismissSoftUpdate() }
    }
}
