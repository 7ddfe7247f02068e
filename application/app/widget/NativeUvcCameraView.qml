import QtQuick
import Vantora

// The host of a native UVC camera preview. No native view exists on the desktop: a notice shows in its
// place, and neither signal is ever emitted, so a caller waiting for "opened" keeps the camera disconnected.
Item {
    id: uvcView
    property string deviceId: ""
    property real nonce: 0
    // Kept for callers of a native side: the view id, and each status report {state, message, viewId}.
    signal viewCreated(int viewId)
    signal statusChanged(var status)

    implicitWidth: 320
    implicitHeight: 180

    Text {
        objectName: "uvcNotice"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, uvcView.width)
        text: Localizations.local.txtUvcPreviewUnsupported
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: "K2D"
        font.pixelSize: 14
        color: "#324C7B"
    }
}
