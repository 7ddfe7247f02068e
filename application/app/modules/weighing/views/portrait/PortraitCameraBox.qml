import QtQuick
import Vantora

// The camera box of the portrait weighing screen: shown while photos are taken at weighing; a tap selects
// the camera section. The camera state comes from the weighing controller.
Item {
    id: box

    required property WeighingController controller
    readonly property bool shown: box.controller.isCameraEnabledOnWeighSetting

    objectName: "cameraBox"
    implicitHeight: shown ? cameraBox.implicitHeight : 0

    CameraConnectionBox {
        id: cameraBox
        width: box.width
        visible: box.shown
        connectionStateTool: box.controller.cameraConnectionStatus === "Connected"
        isCameraConnected: box.controller.cameraConnectionStatus === "Connected"
        isConnecting: box.controller.isCameraConnecting
        isHighlighted: box.controller.highlightCameraSection
        onTapped: box.controller.selectSection(WeighingController.Section.Camera)
    }
}
