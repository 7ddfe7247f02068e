pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The car list of the right panel: the search field and the add icon over the shop's cars (plate at the
// left, owner at the right).
Item {
    id: root
    required property CarSearchMenu menu
    readonly property real textSize: SizeHelper.landscapeBodyFontSize

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            XTextFormFieldLandscape {
                objectName: "carMenuSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtCarMenuSearchHint
                text: root.menu.searchText
                onEdited: (text) => { root.menu.searchText = text }
            }
            AddCircleButton {
                objectName: "carMenuAdd"
                onClicked: root.menu.addCar()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: list
                objectName: "carMenuList"
                anchors.fill: parent
                visible: root.menu.visibleCount > 0
                clip: true
                spacing: 10
                model: root.menu.rows
                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string plate
                    required property string owner
                    objectName: "carMenuRow_" + row.index
                    width: list.width
                    implicitHeight: 48
                    radius: 8
                    color: "white"
                    border.width: 1
                    border.color: ThemeConfig.divider
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.menu.choose(row.index)
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        Label {
                            Layout.fillWidth: true
                            text: row.plate
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize
                            font.bold: true
                        }
                        Label {
                            Layout.maximumWidth: list.width * 0.45
                            text: row.owner
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize
                        }
                    }
                }
            }
            Label {
                objectName: "carMenuEmpty"
                anchors.centerIn: parent
                visible: root.menu.visibleCount === 0
                text: Localizations.local.txtHotMenuNoData
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: root.textSize
            }
        }
    }
}
