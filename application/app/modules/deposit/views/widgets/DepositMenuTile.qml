import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One square tile of a member-system menu: the image above the centred label; a tap runs the entry.
AbstractButton {
    id: tile
    property string name
    property string image
    property bool landscape: false

    implicitHeight: width
    background: Rectangle {
        radius: 12
        color: tile.pressed ? ThemeConfig.pageBackground : "white"
    }
    contentItem: ColumnLayout {
        spacing: tile.landscape ? 10 : 6
        Item { Layout.fillHeight: true }
        Image {
            Layout.alignment: Qt.AlignHCenter
            readonly property int side: tile.landscape ? 72 : 48
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            sourceSize.width: side
            sourceSize.height: side
            source: tile.image
            fillMode: Image.PreserveAspectFit
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            horizontalAlignment: Text.AlignHCenter
            text: tile.name
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: tile.landscape ? 20 : 15
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
    }
}
