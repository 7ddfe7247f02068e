pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/member-system": the doors into the member system: members, deposits, statistics. Three tiles a row in every layout.
ScreenPage {
    id: page
    required property DepositController controller
    title: page.controller.memberSystemTitle
    landscape: page.controller.landscape

    Flickable {
        anchors.fill: parent
        contentHeight: tiles.height + 32
        clip: true
        Grid {
            id: tiles
            objectName: "memberSystemMenuGrid"
            y: 16
            width: Math.min(page.width - 32, page.landscape ? 720 : page.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            columns: page.controller.columnsFor(page.width)
            spacing: 12
            readonly property real tileWidth: (tiles.width - tiles.spacing * (tiles.columns - 1)) / tiles.columns
            Repeater {
                model: page.controller.memberSystemMenu
                delegate: DepositMenuTile {
                    required property var modelData
                    required property int index
                    objectName: "memberSystemMenuItem" + index
                    width: tiles.tileWidth
                    height: tiles.tileWidth
                    name: modelData.name
                    image: modelData.image
                    landscape: page.landscape
                    onClicked: page.controller.openMemberSystemTile(index)
                }
            }
        }
    }
}
