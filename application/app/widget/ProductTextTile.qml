import QtQuick
import Vantora

// A square tile with a material's name on its category's gradient. The index of the category (from the
// home controller's material categories, given as `categories`) picks the colours; the name is drawn as
// large as three lines allow (KitRules.tileFontSize).
Item {
    id: tile
    property var name: undefined
    property var categoryId: undefined
    property var materialId: undefined
    property var categories: []
    property color highlightColor: "transparent"
    readonly property real side: Math.min(tile.width, tile.height)
    readonly property int colorIndex: KitRules.tileCategoryIndex(tile.categories, tile.categoryId, tile.materialId)
    readonly property string shownName: KitRules.tileName(tile.name)
    readonly property real fontSize: tile.side > 0 ? KitRules.tileFontSize(tile.shownName, "K2D", Font.Medium, tile.side) : 8

    implicitWidth: 100
    implicitHeight: 100

    Rectangle {
        id: face
        anchors.centerIn: parent
        width: tile.side
        height: tile.side
        radius: 0.1 * tile.side
        gradient: Gradient {
            GradientStop { position: 0; color: KitRules.tileTop(tile.colorIndex) }
            GradientStop { position: 1; color: KitRules.tileBottom(tile.colorIndex) }
        }
        // The soft shadow, drawn below the face.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: parent.radius
            color: "#42000000"
        }
        Text {
            objectName: "tileName"
            anchors.fill: parent
            anchors.margins: 0.06 * tile.side
            text: tile.shownName
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: Math.max(1, tile.fontSize)
            lineHeight: 1.15
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: tile.highlightColor.a > 0 ? 2 : 0
            border.color: tile.highlightColor
        }
    }
}
