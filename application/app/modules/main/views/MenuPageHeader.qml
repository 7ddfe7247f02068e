import QtQuick
import QtQuick.Controls.Material
import Vantora

// The app bar of the settings menus: back and the centred title.
ToolBar {
    id: bar
    property string title
    height: 56
    background: Rectangle { color: Material.primaryColor }

    ToolButton {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "\u2190"
        font.pixelSize: 24
        Material.foreground: "white"
        onClicked: Router.back()
    }
    Label {
        objectName: "title"
        anchors.centerIn: parent
        text: bar.title
        color: "white"
        font.pixelSize: 20
        font.weight: Font.Medium
    }
}
