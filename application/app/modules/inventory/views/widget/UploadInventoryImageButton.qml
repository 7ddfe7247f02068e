import QtQuick
import Vantora

// The stock screens' photo tile: a small square with softened corners and the add-picture icon; a tap opens
// the photo chooser through `picker`, which reports the photo to the owner.
Item {
    id: tile
    required property UploadInventoryImage picker
    // None given: white at 38 % opacity.
    property color backgroundColor: Qt.rgba(1, 1, 1, 0.38)
    // Just before the chooser opens, so that the owner knows which photo the tap is for.
    signal tapped()
    implicitWidth: 64
    implicitHeight: 64

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tile.backgroundColor
        border.color: ThemeConfig.grey300
    }
    Image {
        anchors.centerIn: parent
        width: tile.width * 0.5
        height: tile.height * 0.5
        sourceSize.width: 64
        sourceSize.height: 64
        source: "qrc:/Vantora/assets/images/image_add_icon.svg"
    }
    MouseArea {
        objectName: "uploadInventoryImageTap"
        anchors.fill: parent
        onClicked: {
            tile.tapped()
            tile.picker.pick()
        }
    }
}
