pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/payment": one card per payment method of the platform; the shop's active ones get this computer's
// switch, the others the administrator's note.
Page {
    id: page
    required property PaymentController controller

    readonly property color primary: ThemeConfig.primary
    readonly property bool landscape: page.controller.isLandscapeImageEnabled

    background: Rectangle { color: ThemeConfig.settingsBackground }

    header: ToolBar {
        height: page.landscape ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtPaymentTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: cards
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 10

            Repeater {
                model: page.controller.cards

                delegate: Rectangle {
                    id: card
                    required property var methodId
                    required property string name
                    required property string networkLogo
                    required property string assetIcon
                    required property bool hasSwitch
                    required property bool switchedOn

                    objectName: "method_" + card.methodId
                    Layout.fillWidth: true
                    implicitHeight: row.implicitHeight + 24
                    radius: 10
                    color: "white"

                    RowLayout {
                        id: row
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12

                        Image {
                            objectName: "icon_" + card.methodId
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            fillMode: Image.PreserveAspectFit
                            sourceSize.width: 48
                            sourceSize.height: 48
                            source: card.networkLogo !== ""
                                    ? "image://network/" + encodeURIComponent(card.networkLogo)
                                    : card.assetIcon
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.name
                            color: page.primary
                            elide: Text.ElideRight
                            font.family: ThemeConfig.fontFamily
                            font.bold: true
                            font.pixelSize: 15
                        }
                        OnOffSwitch {
                            objectName: "switch_" + card.methodId
                            visible: card.hasSwitch
                            checked: card.switchedOn
                            activeColor: page.primary
                            onToggled: page.controller.toggle(card.methodId)
                        }
                        Label {
                            objectName: "note_" + card.methodId
                            visible: !card.hasSwitch
                            Layout.maximumWidth: row.width * 0.45
                            text: Localizations.local.txtPaymentNotActivated
                            color: ThemeConfig.grey500
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignRight
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
    }

    // While the first load runs: the loading animation over a clear background that takes the taps.
    MouseArea {
        objectName: "loadingOverlay"
        anchors.fill: parent
        visible: page.controller.loading
        LoadingWidget {
            anchors.centerIn: parent
        }
    }
}
