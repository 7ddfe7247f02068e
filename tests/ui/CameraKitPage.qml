import QtQuick
import QtQuick.Controls
import Vantora

// The photo tile of forms on a page of its own, for the window tests: the paths it hands over are kept.
Page {
    id: page
    objectName: "cameraKitPage"
    property var pickedPaths: []
    property int uvcReports: 0
    // The photos a tap on a thumbnail opens in the viewer ({imageUrl} maps, set by the test).
    property var photos: []
    background: Rectangle { color: "#F2F4F8" }

    Column {
        x: 16
        y: 16
        width: page.width - 32
        spacing: 12
        Label {
            text: "รูปถ่ายบัตรประชาชน"
            color: "#324C7B"
            font.pixelSize: 16
        }
        UploadImageButton {
            objectName: "uploadTile"
            width: parent.width
            onImagePicked: (path) => page.pickedPaths = page.pickedPaths.concat([path])
        }
        Row {
            spacing: 8
            Repeater {
                model: page.photos
                // A tile per photo (a missing file must not warn here: the viewer shows that case).
                Rectangle {
                    id: thumbnail
                    required property int index
                    objectName: "photoThumbnail" + index
                    width: 64
                    height: 64
                    radius: 8
                    color: "#77A1C7"
                    TapHandler { onTapped: PhotoFullScreenViewer.open(page.photos, thumbnail.index) }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 140
            radius: 12
            color: "white"
            NativeUvcCameraView {
                id: uvc
                objectName: "uvcView"
                anchors.fill: parent
                deviceId: "usb:0c45:6366"
                onViewCreated: page.uvcReports += 1
                onStatusChanged: page.uvcReports += 1
            }
        }
    }
}
