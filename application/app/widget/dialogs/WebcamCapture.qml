pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Vantora

// The webcam dialog. Argument "state": its WebcamCaptureDialog. Answers the taken photo's path; Cancel
// and Escape answer null. A tap outside does not close it.
AppDialog {
    id: webcam
    readonly property WebcamCaptureDialog state: webcam.dialogArguments.state

    width: Overlay.overlay ? Math.min(720, Overlay.overlay.width - 48) : 312
    padding: 16
    dismissOnOutside: false
    dismissOnBack: !webcam.state.isCapturing

    Connections {
        target: webcam.state
        function onPhotoTaken(path: string) {
            if (webcam.isTop())
                webcam.finish("ok", path)
        }
    }
    onOpened: {
        webcam.state.attachPreview(preview.videoSink)
        webcam.state.load()
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            objectName: "webcamTitle"
            Layout.fillWidth: true
            text: Localizations.local.txtWebcamTitle
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
            elide: Text.ElideRight
        }
        ComboBox {
            id: cameraChoice
            objectName: "webcamCameraChoice"
            Layout.fillWidth: true
            visible: webcam.state.showsCameraChoice
            enabled: !webcam.state.isCapturing
            model: webcam.state.cameraNames
            currentIndex: webcam.state.selectedIndex
            font.family: "K2D"
            font.pixelSize: 14
            contentItem: Label {
                leftPadding: 12
                rightPadding: cameraChoice.indicator.width + 4
                text: cameraChoice.displayText
                font: cameraChoice.font
                color: "#324C7B"
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            delegate: ItemDelegate {
                id: choiceRow
                required property string modelData
                required property int index
                objectName: "webcamCamera_" + choiceRow.index
                width: cameraChoice.width
                contentItem: Label {
                    text: choiceRow.modelData
                    font: cameraChoice.font
                    color: "#324C7B"
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                highlighted: cameraChoice.highlightedIndex === choiceRow.index
            }
            onActivated: (index) => webcam.state.selectCamera(index)
        }
        Rectangle {
            id: previewArea
            objectName: "webcamPreviewArea"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.round(previewArea.width * 9 / 16)
            color: "black"
            clip: true

            VideoOutput {
                id: preview
                objectName: "webcamPreview"
                anchors.fill: parent
                visible: webcam.state.showsPreview
                fillMode: VideoOutput.PreserveAspectFit
            }
            BusyIndicator {
                objectName: "webcamOpening"
                anchors.centerIn: parent
                visible: webcam.state.status === "opening"
                running: visible
                Material.accent: "white"
            }
            Label {
                objectName: "webcamMessage"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: webcam.state.status !== "opening" && !webcam.state.showsPreview
                text: webcam.state.status === "notFound" ? Localizations.local.txtWebcamNotFound
                                                         : Localizations.local.txtWebcamOpenFailed
                color: "white"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: "K2D"
                font.pixelSize: 14
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "webcamCancel"
                flat: true
                enabled: !webcam.state.isCapturing
                text: Localizations.local.txtWebcamCancel
                font.family: "K2D"
                font.pixelSize: 14
                Material.foreground: "#324C7B"
                onClicked: webcam.dismiss("cancel")
            }
            Button {
                id: shoot
                objectName: "webcamTakePhoto"
                enabled: webcam.state.canTakePhoto
                icon.source: "qrc:/Vantora/assets/images/camera_white_icon.svg"
                icon.color: "white"
                text: Localizations.local.txtWebcamTakePhoto
                font.family: "K2D"
                font.pixelSize: 14
                Material.background: shoot.enabled ? "#324C7B" : "#BDBDBD"
                Material.foreground: "white"
                onClicked: webcam.state.takePhoto()
            }
        }
    }
}
