import QtQuick
import QtQuick.Controls
import Vantora

// A plus in a circle: the add icon of the panel's vehicle lists.
AbstractButton {
    id: add
    implicitWidth: 44
    implicitHeight: 44
    contentItem: Item {}
    Rectangle {
        anchors.centerIn: parent
        width: 30
        height: 30
        radius: 15
        color: "transparent"
        border.width: 2
        border.color: ThemeConfig.primary
        Rectangle { anchors.centerIn: parent; width: 14; height: 2; color: ThemeConfig.primary }
        Rectangle { anchors.centerIn: parent; width: 2; height: 14; color: ThemeConfig.primary }
    }
}
