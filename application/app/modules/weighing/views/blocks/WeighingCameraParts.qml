import QtQuick
import Vantora

// The extra-camera strip and the reconnect button the weighing screen's camera box loads, bound to the
// weighing controller. Kept in a file of unbound components, since the box instantiates them itself.
QtObject {
    id: parts
    property WeighingController controller: null
    property real reconnectSize: 28

    // The components reach `parts` from outside themselves; Qt 6.4's loaders cannot create bound inline
    // components, so the bound pragma is no way out here.
    // qmllint disable unqualified
    readonly property Component strip: Component {
        SecondaryCameraIndicator {
            service: parts.controller ? parts.controller.cameras.secondaryCameraService : null
            onTapped: parts.controller.cameras.openSecondaryCameraPicker()
        }
    }
    readonly property Component reconnect: Component {
        SecondaryCameraReconnectButton {
            service: parts.controller ? parts.controller.cameras.secondaryCameraService : null
            size: parts.reconnectSize
            onTapped: parts.controller.cameras.reconnectCameras()
        }
    }
}
