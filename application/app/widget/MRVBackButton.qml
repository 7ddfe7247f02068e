import QtQuick
import QtQuick.Controls
import Vantora

// The back button of the app bars: a white arrow. A press runs `pressed` handlers, then pops the route
// unless `replaceDefault` is set.
AbstractButton {
    id: back
    property bool replaceDefault: false
    property color color: "white"
    implicitWidth: 44
    implicitHeight: 44
    onClicked: {
        if (!back.replaceDefault)
            Router.back()
    }
    background: Rectangle {
        radius: width / 2
        color: back.color
        opacity: back.pressed ? 0.2 : 0
    }
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 2.5; radius: 1.25
            color: back.color
        }
        Rectangle {
            x: parent.width / 2 - 9; y: parent.height / 2 - 5
            width: 10; height: 2.5; radius: 1.25
            rotation: -45
            transformOrigin: Item.Left
            color: back.color
        }
        Rectangle {
            x: parent.width / 2 - 9; y: parent.height / 2 - 1.25
            width: 10; height: 2.5; radius: 1.25
            rotation: 45
            transformOrigin: Item.Left
            color: back.color
        }
    }
}
