import QtQuick
import QtQuick.Controls.Material
import Vantora

// The root view: the one light theme with K2D as the UI font, a StackView that follows the Router
// singleton, the dialog host, and above every route the place of the update overlays. Escape as back,
// the pointer guard at (0,0) and tap-to-unfocus are process-wide filters installed at start-up.
Pane {
    id: root
    padding: 0
    // The version check's state (ForceUpdateMonitor): what the update overlays follow.

    Material.theme: Material.Light
    Material.primary: ThemeConfig.primary
    Material.accent: ThemeConfig.primary
    Material.background: ThemeConfig.scaffoldBackground
    Material.foreground: ThemeConfig.textColor
    font.family: ThemeConfig.fontFamily
    font.pixelSize: ThemeConfig.bodyMedium.pixelSize
    // The window's own clear colour is the background: a rectangle under every page drew the whole window
    // again each frame, and the sign-in screen drew nothing else with its plain rectangle shader.
    background: null
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "color"
        value: root.Material.backgroundColor
    }

    function settle() {
        if (!stack.busy)
            Router.releaseRemovedPages()
    }

    StackView {
        id: stack
        anchors.fill: parent
        onBusyChanged: root.settle()

        // A fading route fades in over the page it covers, which stays until the fade has ended; a page that
        // slides up (the photo viewer) rises from the bottom edge over it and leaves the same way; every
        // other route keeps the style's own transitions.
        readonly property Transition fadeEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 300; easing.type: Easing.InOutQuad }
        }
        readonly property Transition fadeHold: Transition {
            PauseAnimation { duration: 300 }
        }
        readonly property Transition slideUpEnter: Transition {
            NumberAnimation { property: "y"; from: stack.height; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        readonly property Transition slideDownExit: Transition {
            NumberAnimation { property: "y"; from: 0; to: stack.height; duration: 300; easing.type: Easing.InCubic }
        }
        property Transition stylePushEnter
        property Transition stylePushExit
        property Transition styleReplaceEnter
        property Transition styleReplaceExit
        property Transition stylePopEnter
        property Transition stylePopExit
        // How each page of the stack came in, bottom first: a page leaves the way it came.
        property var pageTransitions: []

        function useTransitions(transition: string) {
            const own = transition === "fade" || transition === "slideUp"
            const enter = transition === "fade" ? fadeEnter : slideUpEnter
            pushEnter = own ? enter : stylePushEnter
            pushExit = own ? fadeHold : stylePushExit
            replaceEnter = own ? enter : styleReplaceEnter
            replaceExit = own ? fadeHold : styleReplaceExit
        }
        function usePopTransitions() {
            const slid = pageTransitions.length > 0 && pageTransitions[pageTransitions.length - 1] === "slideUp"
            popEnter = slid ? fadeHold : stylePopEnter
            popExit = slid ? slideDownExit : stylePopExit
        }

        Component.onCompleted: {
            stylePushEnter = pushEnter
            stylePushExit = pushExit
            styleReplaceEnter = replaceEnter
            styleReplaceExit = replaceExit
            stylePopEnter = popEnter
            stylePopExit = popExit
            const pages = Router.pages()
            stack.pageTransitions = pages.map(() => "")
            if (pages.length > 0)
                stack.push(pages, StackView.Immediate)
        }
    }

    // Shown while no route is open: made only once the start's first push has had its turn, so that a start
    // that opens its first route at once lays out none of it.
    Loader {
        id: noRoute
        property bool looked: false
        anchors.centerIn: parent
        active: noRoute.looked && stack.depth === 0
        sourceComponent: Column {
            spacing: 12

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Localizations.local.txtAppTitle
                font.pixelSize: 40
                font.weight: Font.Medium
                color: Material.primaryColor
            }
            Label {
                objectName: "versionLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Localizations.local.txtVersionLabel + " " + App.version
                font.pixelSize: 18
                color: Material.secondaryTextColor
            }
        }
    }
    Timer {
        running: true
        interval: 0
        onTriggered: noRoute.looked = true
    }

    // The version check's overlays (forced or soft update) over every route.
    UpdateOverlayLayer {
        objectName: "updateOverlayLayer"
        anchors.fill: parent
        z: 1
    }

    // The one dialog host: DialogHost asks for app/widget/dialogs/<Name>.qml, the dialog (an AppDialog)
    // answers through DialogHost.complete when it closes.
    Item {
        id: dialogLayer
        anchors.fill: parent
        Component.onCompleted: DialogHost.attach(dialogLayer)

        Connections {
            target: DialogHost
            function onOpenRequested(id, source, dialogArguments) {
                const component = Qt.createComponent(source)
                if (component.status !== Component.Ready) {
                    console.warn("dialog " + source + " cannot be built: " + component.errorString())
                    DialogHost.complete(id, null)
                    return
                }
                component.createObject(dialogLayer, {dialogId: id, dialogArguments: dialogArguments})
            }
        }
    }

    // The snack message (red) or the notice (information mark, title and text): DialogHost clears it
    // after its time on the Clock. Made with the first message, not with the root view (most starts show
    // none before the first frame), and kept once made.
    Loader {
        id: snackLoader
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        z: 2
        property bool made: false
        readonly property bool wanted: DialogHost.snackText !== ""
        onWantedChanged: if (snackLoader.wanted) snackLoader.made = true
        Component.onCompleted: if (snackLoader.wanted) snackLoader.made = true
        active: snackLoader.made
        sourceComponent: Pane {
            id: snack
            objectName: "snack"
            readonly property bool isNotice: DialogHost.snackTitle !== ""
            visible: DialogHost.snackText !== ""
            // Room for the text once margins, padding and the mark are taken.
            readonly property real textRoom: snack.Window.width - 32 - snack.leftPadding - snack.rightPadding - (snack.isNotice ? 36 : 0)
            background: Rectangle {
                color: snack.isNotice ? ThemeConfig.slateText : ThemeConfig.alertRed
                radius: 4
            }

            Row {
                spacing: 12
                Rectangle {
                    objectName: "noticeIcon"
                    visible: snack.isNotice
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 12
                    color: "transparent"
                    border.color: "white"
                    border.width: 2
                    Text {
                        anchors.centerIn: parent
                        text: "i"
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 15
                    }
                }
                Column {
                    spacing: 2
                    Label {
                        objectName: "noticeTitle"
                        visible: snack.isNotice
                        width: Math.min(implicitWidth, snack.textRoom)
                        text: DialogHost.snackTitle
                        color: "white"
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Bold
                        font.pixelSize: 15
                    }
                    Label {
                        width: Math.min(implicitWidth, snack.textRoom)
                        text: DialogHost.snackText
                        color: "white"
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                        font.weight: snack.isNotice ? Font.Normal : Font.Medium
                        font.pixelSize: snack.isNotice ? 14 : 15
                    }
                }
            }
        }
    }

    Connections {
        target: Router
        function onPagePushed(page, transition) {
            stack.useTransitions(transition)
            stack.pageTransitions = stack.pageTransitions.concat([transition])
            stack.push(page)
            root.settle()
        }
        function onPageReplaced(page, transition) {
            stack.useTransitions(transition)
            stack.pageTransitions = stack.pageTransitions.slice(0, -1).concat([transition])
            stack.replace(page)
            root.settle()
        }
        function onPagesReplaced(page, transition) {
            stack.useTransitions(transition)
            stack.pageTransitions = [transition]
            stack.replace(null, page)
            root.settle()
        }
        function onPagePopped() {
            stack.usePopTransitions()
            stack.pageTransitions = stack.pageTransitions.slice(0, -1)
            stack.pop()
            root.settle()
        }
        function onPagesCleared() {
            stack.pageTransitions = []
            stack.clear(StackView.Immediate)
        }
    }
}
