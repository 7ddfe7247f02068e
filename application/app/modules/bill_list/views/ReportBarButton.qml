import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A white button with navy text (and an optional icon) on the bill list's bar.
AbstractButton {
    id: button
    property string iconSource: ""
    property bool filled: false
    property real fontSize: 13
    implicitHeight: 36
    leftPadding: 10
    rightPadding: 10
    background: Rectangle {
        radius: 6
        color: button.filled ? ThemeConfig.primary : "white"
        border.width: 1
        border.color: ThemeConfig.primary
    }
    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        // A navy icon keeps a white ground on the filled (selected) button.
        Rectangle {
            visible: button.iconSource.length > 0
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            radius: 4
            color: button.filled ? "white" : "transparent"
            Image {
                anchors.centerIn: parent
                width: 18
                height: 18
                sourceSize.width: 18
                sourceSize.height: 18
                source: button.iconSource
            }
        }
        Label {
            visible: button.text.length > 0
            text: button.text
            color: button.filled ? "white" : ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: button.fontSize
        }
        Item { Layout.fillWidth: true }
    }
}
