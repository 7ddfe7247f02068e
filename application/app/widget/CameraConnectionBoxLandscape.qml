import QtQuick
import Vantora

// The camera box of the landscape weighing screens: the same inputs and rules as the portrait box, with
// the landscape sizes (status column on top, a frame 210 high with rounded corners, a 1.2 wide preview).
CameraConnectionBox {
    objectName: "cameraConnectionBoxLandscape"
    landscape: true
}
