import QtQuick
import QtQuick.Controls.Material

// A page for the router's window test: it shows its controller's title.
Page {
    required property QtObject controller

    Label {
        anchors.centerIn: parent
        text: controller.title
        font.pixelSize: 28
    }
}
