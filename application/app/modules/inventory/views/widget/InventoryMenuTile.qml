import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One white tile of the stock menu: the entry's image above its name in the app's dark blue.
AbstractButton {
    id: tile
    property string name
    property string image
    property bool landscape: false

    implicitHeight: width
    background: Rectangle {
        radius: tile.landscape ? 20 : 14
        color: tile.pressed ? ThemeConfig.pageBackground : "white"
    }
    contentItem: ColumnLayout {
        spacing: tile.landscape ? 10 : 6
        Item { Layout.fillHeight: true }
        Image {
            Layout.alignment: Qt.AlignHCenter
            readonly property int side: tile.landscape ? 64 : 44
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
            font.pixelSize: tile.landscape ? 18 : 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
    }
}
