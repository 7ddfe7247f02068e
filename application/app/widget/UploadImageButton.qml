import QtQuick
import Vantora

// The empty photo tile of a form: a white card with the camera icon that opens the image picker. The
// picked photo's path goes to `imagePicked`; a picker closed without a photo does nothing. The form shows
// the photo in the tile's place once it holds one.
Item {
    id: tile
    signal imagePicked(string path)

    implicitWidth: 200
    implicitHeight: Math.round(130 * SizeHelper.unitWidth)

    ImagePicker {
        id: picker
        onPicked: (path) => {
            if (path !== "")
                tile.imagePicked(path)
        }
    }
    Rectangle {
        objectName: "uploadImageCard"
        anchors.fill: parent
        color: "white"
        radius: 24
        Image {
            anchors.centerIn: parent
            source: "qrc:/Vantora/assets/images/camera_icon.svg"
            sourceSize.width: SizeHelper.iconMedSize
            sourceSize.height: SizeHelper.iconMedSize
        }
    }
    MouseArea {
        objectName: "uploadImageButton"
        anchors.fill: parent
        onClicked: picker.show()
    }
}
