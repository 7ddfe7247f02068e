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
        Image {
            visible: button.iconSource.length > 0
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            sourceSize.width: 18
            sourceSize.height: 18
            source: button.iconSource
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
