pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/notification-inbox": the notifications of the last seven days, unread ones light blue with a red dot.
Page {
    id: page
    required property NotificationInboxController controller

    readonly property color primary: ThemeConfig.primary
    readonly property color unreadBlue: ThemeConfig.scaffoldBackground
    readonly property bool landscape: page.controller.landscapeLayout

    background: Rectangle { color: "white" }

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
            text: Localizations.local.txtInboxTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: page.controller.isEmpty
        text: Localizations.local.txtInboxEmpty
        color: page.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.landscape ? 16 : 15
    }

    ListView {
        id: list
        objectName: "inboxList"
        anchors.fill: parent
        visible: !page.controller.isEmpty
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.controller.cards
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: card
            required property int index
            required property string itemId
            required property string title
            required property string body
            required property string timeText
            required property bool isRead
            required property bool showsQcFlag

            objectName: "card_" + card.itemId
            width: list.width
            implicitHeight: row.implicitHeight + 24 + divider.height
            color: card.isRead ? "white" : page.unreadBlue
            Behavior on color { ColorAnimation { duration: 200 } }

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.tap(card.itemId)
            }

            RowLayout {
                id: row
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 12

                // The type icon: the blue flag for a quality-check item, else the bell.
                Rectangle {
                    objectName: "typeIcon_" + card.itemId
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 18
                    color: Qt.rgba(0.88, 0.88, 0.88, 0.5)
                    Image {
                        objectName: "qcFlag_" + card.itemId
                        visible: card.showsQcFlag
                        anchors.fill: parent
                        anchors.margins: 10
                        source: "qrc:/Vantora/assets/images/flag_blue.svg"
                        sourceSize.width: 32
                        sourceSize.height: 32
                        fillMode: Image.PreserveAspectFit
                    }
                    Canvas {
                        objectName: "bell_" + card.itemId
                        visible: !card.showsQcFlag
                        anchors.fill: parent
                        anchors.margins: 6
                        onPaint: {
                            const ctx = getContext("2d")
                            const w = width, h = height
                            ctx.reset()
                            ctx.fillStyle = page.primary
                            ctx.beginPath()
                            ctx.moveTo(w * 0.5, h * 0.12)
                            ctx.quadraticCurveTo(w * 0.22, h * 0.16, w * 0.24, h * 0.5)
                            ctx.lineTo(w * 0.14, h * 0.74)
                            ctx.lineTo(w * 0.86, h * 0.74)
                            ctx.lineTo(w * 0.76, h * 0.5)
                            ctx.quadraticCurveTo(w * 0.78, h * 0.16, w * 0.5, h * 0.12)
                            ctx.fill()
                            ctx.beginPath()
                            ctx.arc(w * 0.5, h * 0.8, w * 0.1, 0, Math.PI * 2)
                            ctx.fill()
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: card.title
                        color: page.primary
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: page.landscape ? 15 : 13
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: card.body !== ""
                        text: card.body
                        color: page.primary
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.landscape ? 13 : 12
                    }
                    Label {
                        objectName: "time_" + card.itemId
                        Layout.topMargin: 4
                        text: card.timeText
                        color: ThemeConfig.dateGrey
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.landscape ? 12 : 10
                    }
                }

                Rectangle {
                    objectName: "dot_" + card.itemId
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: ThemeConfig.alertRed
                    opacity: card.isRead ? 0 : 1
                }
            }

            Rectangle {
                id: divider
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: page.unreadBlue
            }
        }
    }
}
