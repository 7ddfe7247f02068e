import QtQuick
import QtQuick.Controls
import Vantora

// The camera box of the weighing screens with the inputs a test sets, in the form of the window's layout,
// for the window tests. `extras` is the extra-camera service whose strip and reconnect button it shows.
Page {
    id: page
    objectName: "cameraBoxPage"
    property var inputs: ({})
    property SecondaryCameraService extras: null
    property int taps: 0
    readonly property bool landscape: page.width > page.height
    background: Rectangle { color: "#DEEAFF" }

    Component {
        id: strip
        SecondaryCameraIndicator {
            service: page.extras
        }
    }
    Component {
        id: reconnect
        SecondaryCameraReconnectButton {
            service: page.extras
            size: (page.landscape ? 12 : 28) * SizeHelper.unitWidth
        }
    }

    CameraConnectionBox {
        id: box
        objectName: "boxUnderTest"
        x: 8
        y: 16
        width: page.landscape ? 420 : page.width - 16
        landscape: page.landscape
        connectionStateTool: page.inputs.connectionStateTool === true
        isCameraConnected: page.inputs.isCameraConnected === true
        isConnecting: page.inputs.isConnecting === true
        isDeviceCamera: page.inputs.isDeviceCamera === true
        isUvcCamera: page.inputs.isUvcCamera === true
        hasCameraController: page.inputs.hasCameraController === true
        controllerInitialized: page.inputs.controllerInitialized !== false
        cameraPreview: page.inputs.cameraPreview ?? null
        rtspPlayer: page.inputs.rtspPlayer ?? null
        savedImage: page.inputs.savedImage ?? null
        isHighlighted: page.inputs.isHighlighted === true
        isEditingSavedItem: page.inputs.isEditingSavedItem === true
        isWaitingForWeight: page.inputs.isWaitingForWeight === true
        secondaryCameraIndicator: page.extras !== null ? strip : null
        reconnectButton: page.extras !== null ? reconnect : null
        onTapped: page.taps = page.taps + 1
    }
}
