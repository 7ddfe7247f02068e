pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vantora

// The main camera of a weighing beside its status column: the device preview, the RTSP video or the UVC
// view (first match of CameraBoxRules.previewKind), with the parked veil, the extra-camera strip and the
// saved photo of an item already weighed on top. It owns nothing: the screen passes the camera state in,
// and the box only reports taps and asks for the camera permission.
Item {
    id: box
    property bool connectionStateTool: false
    property bool isCameraConnected: false
    property bool isConnecting: false
    property bool isDeviceCamera: false
    property bool isUvcCamera: false
    property var cameraPreview: null          // the device controller's preview sink; null: none
    property bool hasCameraController: false
    property bool controllerInitialized: true // the device camera's start has finished
    property var rtspPlayer: null
    property var savedImage: null
    property bool isHighlighted: false
    property bool isEditingSavedItem: false
    property string uvcDeviceId: ""
    property real uvcSessionNonce: 0
    property bool isWaitingForWeight: false
    property Component secondaryCameraIndicator: null
    property Component reconnectButton: null
    // The landscape form: the sizes of its table.
    property bool landscape: false
    signal tapped()
    signal uvcPreviewViewCreated(int viewId)
    signal uvcCameraStatusChanged(var status)

    readonly property real u: SizeHelper.unitWidth
    readonly property string previewKind: CameraBoxRules.previewKind(box.isUvcCamera, box.isDeviceCamera,
                                                                     box.connectionStateTool, box.rtspPlayer !== null)
    readonly property string savedLayer: CameraBoxRules.savedLayer(box.isEditingSavedItem, box.savedImage)
    readonly property bool showsSavedImage: CameraBoxRules.showsSavedImage(box.isEditingSavedItem, box.savedImage)
    readonly property color highlight: box.landscape ? "#324C7B" : "#2196F3"
    readonly property real ratio: box.landscape ? 1.2 : 1
    readonly property real promptSize: box.landscape ? 8 * box.u : 22 * box.u

    objectName: "cameraConnectionBox"
    implicitWidth: 360
    implicitHeight: box.landscape ? status.implicitHeight + 4 + frame.height : frame.height + 10 * box.u

    MouseArea {
        objectName: "cameraBoxTap"
        anchors.fill: parent
        onClicked: box.tapped()
    }

    Column {
        id: status
        objectName: "cameraBoxStatus"
        x: box.landscape ? (box.width - width) / 2 : (box.width * 0.2 - width) / 2
        y: box.landscape ? 0 : (frame.height - height) / 2
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: (box.landscape ? 16 : 40) * box.u
            height: width
            radius: width / 2
            color: "white"
            border.width: 2
            border.color: box.isHighlighted ? box.highlight : "transparent"
            Image {
                anchors.centerIn: parent
                width: (box.landscape ? 8 : 25) * box.u
                height: width
                sourceSize.width: width
                    sourceSize.height: height
                source: "qrc:/Vantora/assets/images/camera_icon.svg"
            }
        }
        Item { width: 1; height: box.landscape ? 2 : 16 }
        Rectangle {
            objectName: "cameraBoxDot"
            anchors.horizontalCenter: parent.horizontalCenter
            width: (box.landscape ? 3 : 10) * box.u
            height: width
            radius: width / 2
            color: box.isCameraConnected ? "#4CAF50" : "#E53935"
        }
        Item {
            width: 1
            height: reconnectLoader.active ? (box.landscape ? 4 : 16) : 0
        }
        Loader {
            id: reconnectLoader
            objectName: "cameraBoxReconnect"
            anchors.horizontalCenter: parent.horizontalCenter
            active: box.reconnectButton !== null && !box.showsSavedImage
            sourceComponent: box.reconnectButton
        }
    }

    Rectangle {
        id: frame
        objectName: "cameraBoxFrame"
        x: box.landscape ? 10 * box.u : box.width * 0.2 + 10 * box.u
        y: box.landscape ? status.implicitHeight + 4 : 0
        width: box.landscape ? box.width - 20 * box.u : box.width * 0.8 - 20 * box.u
        height: box.landscape ? 210 * SizeHelper.unitHeight : width / box.ratio
        color: box.connectionStateTool ? "black" : "white"
        radius: box.landscape ? 12 : 0
        border.width: box.isHighlighted ? 2 : 0
        border.color: box.highlight
        clip: true

        Item {
            id: stack
            anchors.fill: parent
            anchors.margins: frame.border.width

            // The preview, square (portrait) or 1.2 wide (landscape), centred.
            Item {
                id: preview
                objectName: "cameraBoxPreview"
                anchors.centerIn: parent
                width: Math.min(stack.width, stack.height * box.ratio)
                height: width / box.ratio
                clip: true

                NativeUvcCameraView {
                    objectName: "cameraBoxUvc"
                    anchors.fill: parent
                    visible: box.previewKind === "uvc"
                    deviceId: box.uvcDeviceId
                    nonce: box.uvcSessionNonce
                    onViewCreated: (viewId) => box.uvcPreviewViewCreated(viewId)
                    onStatusChanged: (status) => box.uvcCameraStatusChanged(status)
                }

                Item {
                    objectName: "cameraBoxDevice"
                    anchors.fill: parent
                    visible: box.previewKind === "device"
                    readonly property string stage: CameraBoxRules.deviceStage(box.controllerInitialized, box.hasCameraController,
                                                                               box.cameraPreview !== null && relay.hasFrame)
                    Rectangle {
                        anchors.fill: parent
                        color: "black"
                        visible: box.landscape
                    }
                    VideoOutput {
                        id: deviceOutput
                        anchors.fill: parent
                        visible: parent.stage === "preview"
                        fillMode: VideoOutput.PreserveAspectCrop
                    }
                    VideoSinkRelay {
                        id: relay
                        source: box.cameraPreview
                        target: deviceOutput.videoSink
                    }
                    BusyIndicator {
                        objectName: "cameraBoxDeviceSpinner"
                        anchors.centerIn: parent
                        visible: parent.stage === "spinner"
                        running: visible
                    }
                    Rectangle {
                        objectName: "cameraBoxPermission"
                        anchors.fill: parent
                        visible: parent.stage === "permission"
                        color: "#BDBDBD"
                        Text {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            text: Localizations.local.txtCameraBoxAllowAccess
                            color: "#324C7B"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.family: "K2D"
                            font.weight: Font.Medium
                            font.pixelSize: Math.max(10, (box.landscape ? 12 : 22) * box.u)
                        }
                        // The prompt's own tap asks for the permission; it does not reach the box.
                        MouseArea {
                            anchors.fill: parent
                            onClicked: permission.start()
                        }
                        CameraPermissionRequest {
                            id: permission
                        }
                    }
                }

                Item {
                    objectName: "cameraBoxRtsp"
                    anchors.fill: parent
                    visible: box.previewKind === "rtsp"
                    readonly property string overlay: CameraBoxRules.rtspOverlay(box.isConnecting, box.isCameraConnected)
                    Rectangle {
                        anchors.fill: parent
                        color: "black"
                    }
                    RtspVideoView {
                        objectName: "cameraBoxRtspVideo"
                        anchors.fill: parent
                        player: box.previewKind === "rtsp" ? box.rtspPlayer : null
                    }
                    BusyIndicator {
                        objectName: "cameraBoxRtspSpinner"
                        anchors.centerIn: parent
                        visible: parent.overlay === "spinner"
                        running: visible
                    }
                    Text {
                        objectName: "cameraBoxRtspPrompt"
                        anchors.centerIn: parent
                        visible: parent.overlay === "prompt"
                        text: Localizations.local.txtCameraConnect
                        color: "#324C7B"
                        font.family: "K2D"
                        font.pixelSize: Math.max(10, box.promptSize)
                    }
                }

                Rectangle {
                    objectName: "cameraBoxPrompt"
                    anchors.fill: parent
                    visible: box.previewKind === "prompt"
                    color: box.landscape ? "white" : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: Localizations.local.txtCameraConnect
                        color: "#324C7B"
                        font.family: "K2D"
                        font.pixelSize: Math.max(10, box.promptSize)
                    }
                }
            }

            Rectangle {
                objectName: "cameraBoxWaiting"
                property string overlapReason: "the parked veil darkens the picture and its prompt below it"
                anchors.fill: parent
                visible: box.isWaitingForWeight
                color: "#8A000000"
                Text {
                    anchors.centerIn: parent
                    text: Localizations.local.txtSecondaryCameraWaiting
                    color: "#B3FFFFFF"
                    font.family: "K2D"
                    font.pixelSize: Math.max(10, (box.landscape ? 8 : 18) * box.u)
                }
            }

            Loader {
                objectName: "cameraBoxIndicator"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                active: box.secondaryCameraIndicator !== null
                sourceComponent: box.secondaryCameraIndicator
            }

            Rectangle {
                objectName: "cameraBoxSaved"
                // Over the whole frame, so that nothing of the live picture or the strip shows beside it.
                anchors.fill: parent
                visible: box.savedLayer !== "none"
                color: box.isEditingSavedItem || !box.connectionStateTool ? "white" : "black"
                Image {
                    objectName: "cameraBoxSavedPhoto"
                    anchors.fill: parent
                    visible: box.savedLayer === "photo"
                    source: box.savedLayer === "photo" ? String(box.savedImage) : ""
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    asynchronous: true
                }
                Image {
                    objectName: "cameraBoxNoPhoto"
                    anchors.centerIn: parent
                    visible: box.savedLayer === "noPhoto"
                    width: (box.landscape ? 24 : 45) * box.u
                    height: width
                    sourceSize.width: width
                    sourceSize.height: height
                    source: "qrc:/Vantora/assets/images/no_photography_icon.svg"
                }
            }
        }
    }
}
