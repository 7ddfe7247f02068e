import QtQuick
import QtQuick.Controls.Material
import Vantora

// The root view: a StackView that follows the router (`router`, set in the root context).
Pane {
    id: root
    padding: 0
    Material.theme: Material.Light
    Material.primary: "#324C7B"
    Material.accent: "#324C7B"

    function settle() {
        if (!stack.busy)
            router.releaseRemovedPages()
    }

    StackView {
        id: stack
        anchors.fill: parent
        onBusyChanged: root.settle()
        Component.onCompleted: {
            const pages = router.pages()
            if (pages.length > 0)
                stack.push(pages, StackView.Immediate)
        }
    }

    // Shown while no route is open yet.
    Column {
        visible: stack.depth === 0
        anchors.centerIn: parent
        spacing: 12

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localizations.local.txtAppTitle
            font.pixelSize: 40
            font.weight: Font.Medium
            color: root.Material.primaryColor
        }
        Label {
            objectName: "versionLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localizations.local.txtVersionLabel + " " + appVersion
            font.pixelSize: 18
            color: root.Material.secondaryTextColor
        }
    }

    Connections {
        target: router
        function onPagePushed(page, fade) {
            stack.push(page)
            root.settle()
        }
        function onPageReplaced(page, fade) {
            stack.replace(page)
            root.settle()
        }
        function onPagesReplaced(page, fade) {
            stack.replace(null, page)
            root.settle()
        }
        function onPagePopped() {
            stack.pop()
            root.settle()
        }
        function onPagesCleared() {
            stack.clear(StackView.Immediate)
        }
    }
}
