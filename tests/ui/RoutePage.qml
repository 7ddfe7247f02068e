import QtQuick
import QtQuick.Controls.Material

// A page for the router's window test: it shows its controller's title.
Page {
    required property QtObject controller
    // The fade test takes its picture half-way, the new page's title over the old one's.
    property string overlapReason: "a route fading in is drawn over the page it covers"

    Label {
        anchors.centerIn: parent
        text: controller.title
        font.pixelSize: 28
    }
}
