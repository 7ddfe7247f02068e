import QtQuick
import Vantora

// "/weighing-preload": an empty page under the loading veil until the continuous weigh-in opens.
ScreenPage {
    id: page
    required property WeighingPreloadController controller

    title: Localizations.local.txtPreloadTitle
    backVisible: false
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    Rectangle {
        objectName: "preloadBody"
        anchors.fill: parent
        color: ThemeConfig.summaryBackground
    }

    Connections {
        target: page.Window.window
        enabled: page.Window.window !== null
        function onFrameSwapped() { page.controller.firstFrameShown() }
    }
}
