import QtQuick
import Vantora

// One photo of the bill line: the picture (a network or stored one), or the empty photo while there is
// none or it failed to load; a tap on a loaded picture opens the full-screen viewer.
Rectangle {
    id: box

    property string source
    property var entry: ({})
    property real aspect: 1

    implicitHeight: box.width / box.aspect
    radius: 8
    color: "white"
    clip: true

    Image {
        id: picture
        objectName: "detailPhoto"
        anchors.fill: parent
        visible: box.source !== "" && picture.status === Image.Ready
        source: box.source
        fillMode: Image.Stretch
        asynchronous: true
        sourceSize.width: box.width
    }
    Image {
        objectName: "detailPhotoEmpty"
        anchors.centerIn: parent
        visible: !picture.visible
        width: Math.min(box.width, box.height) * 0.35
        height: width
        sourceSize.width: width
        source: "qrc:/Vantora/assets/images/no_photography_icon.svg"
    }
    MouseArea {
        anchors.fill: parent
        enabled: picture.visible && Object.keys(box.entry).length > 0
        onClicked: PhotoFullScreenViewer.open([box.entry], 0)
    }
}
