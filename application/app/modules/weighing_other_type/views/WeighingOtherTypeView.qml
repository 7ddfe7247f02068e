pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-other-type": the two vehicle weighing kinds, one card each.
ScreenPage {
    id: page
    required property WeighingOtherTypeController controller

    title: Localizations.local.txtOtherTypeTitle
    landscape: page.controller.landscapeLayout

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Repeater {
            model: page.controller.menus
            delegate: Rectangle {
                id: card
                required property int index
                required property string modelData
                objectName: "otherTypeMenu_" + card.index
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                radius: 10
                color: "white"
                border.color: ThemeConfig.grey300
                Label {
                    anchors.centerIn: parent
                    width: parent.width - 24
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: card.modelData
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.landscape ? 18 : 16
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.open(card.index)
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
