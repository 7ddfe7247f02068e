pragma ComponentBehavior: Bound
import QtQuick
import QtMultimedia
import Vantora

// The extra cameras of the main camera next to its picture: a tile per camera (a third of the width,
// 16:9) with its live picture, a status dot and its name, and the waiting veil while a network camera is
// parked; without extra cameras a small "+ Extra cameras" label. A tap anywhere opens the picker.
Item {
    id: indicator
    property SecondaryCameraService service: null
    readonly property bool hasSlots: indicator.service !== null && indicator.service.hasSlots
    readonly property real tileWidth: indicator.width / 3
    signal tapped()

    objectName: "secondaryCameraIndicator"
    implicitWidth: 300
    implicitHeight: indicator.hasSlots ? Math.round(indicator.tileWidth * 9 / 16) : addLabel.implicitHeight

    Row {
        visible: indicator.hasSlots
        Repeater {
            model: indicator.service ? indicator.service.slots : []
            delegate: Rectangle {
                id: tile
                required property SecondaryCameraSlot modelData
                required property int index
                objectName: "secondaryTile" + tile.index
                width: indicator.tileWidth
                height: Math.round(indicator.tileWidth * 9 / 16)
                color: "black"
                border.width: 1
                border.color: "#60FFFFFF"
                clip: true

                RtspVideoView {
                    anchors.fill: parent
                    visible: tile.modelData.network && tile.modelData.videoPlayer !== null
                    player: tile.modelData.videoPlayer
                }
                VideoOutput {
                    id: devicePreview
                    anchors.fill: parent
                    visible: !tile.modelData.network && tile.modelData.previewSink !== null
                    fillMode: VideoOutput.PreserveAspectCrop
                }
                VideoSinkRelay {
                    source: tile.modelData.previewSink
                    target: devicePreview.videoSink
                }
                Rectangle {
                    objectName: "secondaryParked" + tile.index
                    anchors.fill: parent
                    visible: tile.modelData.parked
                    color: "#80000000"
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 4
                        text: Localizations.local.txtSecondaryCameraWaiting
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.family: "K2D"
                        font.pixelSize: Math.max(10, 0.08 * indicator.tileWidth)
                    }
                }
                Rectangle {
                    width: parent.width
                    height: nameText.implicitHeight + 4
                    color: "#80000000"
                    Row {
                        x: 3
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Rectangle {
                            objectName: "secondaryDot" + tile.index
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(5, 0.067 * indicator.tileWidth)
                            height: width
                            radius: width / 2
                            color: CameraBoxRules.statusDotColor(tile.modelData.status)
                        }
                        Text {
                            id: nameText
                            width: tile.width - 14 - 0.067 * indicator.tileWidth
                            text: tile.modelData.name
                            color: "white"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: "K2D"
                            font.pixelSize: Math.max(10, 0.08 * indicator.tileWidth)
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        visible: !indicator.hasSlots
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: addLabel.implicitWidth + 12
        height: addLabel.implicitHeight + 4
        radius: 4
        color: "#80000000"
        Text {
            id: addLabel
            objectName: "secondaryAddLabel"
            anchors.centerIn: parent
            text: Localizations.local.txtSecondaryCameraAdd
            color: "white"
            font.family: "K2D"
            font.pixelSize: Math.max(10, 0.03 * indicator.width)
        }
    }
    // Without extra cameras the strip is only its label: the tap area reaches a finger's height above it.
    MouseArea {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(32, parent.height)
        onClicked: indicator.tapped()
    }
}
