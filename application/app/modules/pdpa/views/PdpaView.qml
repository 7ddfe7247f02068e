pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/pdpa": the privacy notice in Markdown, read to the end before "ยอมรับ" works; "ปฏิเสธ" signs out.
// The back action is refused here.
Page {
    id: page
    required property PdpaController controller
    readonly property bool allowsBack: false
    readonly property bool wide: page.width > 600

    background: Rectangle { color: ThemeConfig.scaffoldBackground }

    header: ToolBar {
        height: page.wide ? 64 : 56
        background: Rectangle { color: ThemeConfig.appBarBackground }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtPdpaTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.wide ? 22 : 18
            font.weight: Font.Medium
        }
    }

    Flickable {
        id: notice
        objectName: "noticeScroll"
        anchors.fill: parent
        anchors.margins: 16
        visible: !page.controller.isLoading
        contentWidth: width
        contentHeight: noticeBody.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        readonly property real maxExtent: Math.max(0, notice.contentHeight - notice.height)
        onContentYChanged: page.controller.scrolled(notice.contentY, notice.maxExtent)
        onMaxExtentChanged: page.controller.layoutChanged(notice.maxExtent, notice.visible)
        onContentHeightChanged: page.controller.layoutChanged(Math.max(0, notice.contentHeight - notice.height), notice.visible)
        onVisibleChanged: page.controller.layoutChanged(notice.maxExtent, notice.visible)

        Text {
            id: noticeBody
            objectName: "noticeText"
            width: notice.width - 16
            text: page.controller.noticeText
            textFormat: Text.MarkdownText
            wrapMode: Text.Wrap
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: page.wide ? 18 : 16
        }

        NumberAnimation {
            id: toEnd
            target: notice
            property: "contentY"
            to: notice.maxExtent
            duration: 500
            easing.type: Easing.OutCubic
            onFinished: page.controller.scrolledToBottom()
        }
    }

    RoundButton {
        objectName: "scrollDownButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        visible: page.controller.showScrollDownButton
        text: "\u2193"
        highlighted: true
        Material.accent: ThemeConfig.primary
        onClicked: {
            page.controller.scrollToBottom()
            toEnd.restart()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: page.controller.isLoading
        color: ThemeConfig.glass40
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    footer: Pane {
        padding: 12
        background: Rectangle { color: "white" }
        RowLayout {
            anchors.fill: parent
            spacing: 12
            Button {
                objectName: "declineButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: Localizations.local.txtPdpaDecline
                onClicked: page.controller.decline()
            }
            Button {
                objectName: "acceptButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: page.controller.canAccept
                highlighted: true
                Material.accent: ThemeConfig.primary
                text: Localizations.local.txtPdpaAccept
                onClicked: page.controller.accept()
            }
        }
    }
}
