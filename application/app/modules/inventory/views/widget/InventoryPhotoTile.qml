import QtQuick
import Vantora

// A stock photo: the photo button while there is none, else its thumbnail, which picks again; offline the
// thumbnail is greyed and takes no taps.
Item {
    id: tile
    required property InventoryController controller
    property string path
    property int target: -1  // -1 the source, else the output's index
    implicitWidth: 64
    implicitHeight: 64

    UploadInventoryImageButton {
        anchors.fill: parent
        visible: tile.path.length === 0
        // Offline no photo can be uploaded: the button is greyed (a picked photo is ignored).
        opacity: tile.controller.offline ? 0.5 : 1
        picker: tile.controller.imagePicker
        onTapped: tile.controller.setPhotoTarget(tile.target)
    }
    Rectangle {
        anchors.fill: parent
        visible: tile.path.length > 0
        radius: 8
        clip: true
        color: ThemeConfig.grey300
        opacity: tile.controller.offline ? 0.5 : 1
        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            source: tile.path.length > 0 ? "file://" + tile.path : ""
        }
        MouseArea {
            anchors.fill: parent
            enabled: !tile.controller.offline
            onClicked: {
                tile.controller.setPhotoTarget(tile.target)
                tile.controller.imagePicker.pick()
            }
        }
    }
}
