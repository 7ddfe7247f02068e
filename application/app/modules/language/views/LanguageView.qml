pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/language_config": the three languages, the current one marked. Every text comes from the catalogue
// or the controller, so a switch re-renders the whole screen at once.
Page {
    id: page
    required property LanguageController controller

    readonly property color primary: Material.primaryColor

    header: ToolBar {
        height: 56
        background: Rectangle { color: page.primary }

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2190"
            font.pixelSize: 24
            Material.foreground: "white"
            onClicked: Router.back()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtChooseLanguage
            color: "white"
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Repeater {
            model: page.controller.choices

            delegate: Rectangle {
                id: card
                required property string code
                required property string badge
                required property string label
                readonly property bool selected: page.controller.currentLanguageCode === card.code

                objectName: "choice_" + card.code
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                implicitHeight: 64
                radius: 12
                color: "white"
                border.width: card.selected ? 1.6 : 1
                border.color: card.selected ? page.primary : ThemeConfig.grey300

                // The soft shadow of the selected card: the primary colour at 8 %, 4 down.
                Rectangle {
                    z: -1
                    visible: card.selected
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: -4
                    radius: 12
                    color: Qt.rgba(page.primary.r, page.primary.g, page.primary.b, 0.08)
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.choose(card.code)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 16
                    spacing: 0

                    RadioButton {
                        objectName: "radio_" + card.code
                        checked: card.selected
                        Material.accent: page.primary
                        onClicked: page.controller.choose(card.code)
                    }
                    Rectangle {
                        width: 28
                        height: 28
                        radius: 14
                        color: page.primary

                        Text {
                            anchors.centerIn: parent
                            text: card.badge
                            color: "white"
                            font.bold: true
                            font.pixelSize: 14
                        }
                    }
                    Item { implicitWidth: 10 }
                    Label {
                        Layout.fillWidth: true
                        text: card.label
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 14
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
