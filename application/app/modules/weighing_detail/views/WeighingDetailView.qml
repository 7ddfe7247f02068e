import QtQuick
import QtQuick.Controls.Material
import Vantora

// "/weighing-detail": one saved bill, line by line. The bar's back goes to the controller's leaving
// rules; the body is the portrait or the landscape layout on the light blue ground.
Page {
    id: page

    required property WeighingDetailController controller
    readonly property bool allowsBack: false
    readonly property bool landscape: page.controller.isLandscapeImageEnabled()
    readonly property real u: SizeHelper.unitWidth
    readonly property real uh: SizeHelper.unitHeight

    objectName: "weighingDetailView"
    background: Rectangle { color: ThemeConfig.scaffoldBackground }

    header: ToolBar {
        objectName: "weighingDetailAppBar"
        height: page.landscape ? 60 * page.uh : 56
        background: Rectangle {
            color: page.controller.screen.sell ? ThemeConfig.sellingPrimary : ThemeConfig.primary
        }
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2190"
            font.pixelSize: 24
            Material.foreground: "white"
            onClicked: page.controller.back()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: page.controller.screen.titleText
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? SizeHelper.landscapeHeadingFontSize : 20
            font.weight: Font.Medium
        }
    }

    Loader {
        id: body
        objectName: "weighingDetailBody"
        anchors.fill: parent
        property bool landscape: false
        Component.onCompleted: page.loadLayout()
    }
    onLandscapeChanged: {
        if (body.landscape !== page.landscape)
            page.loadLayout()
    }
    function loadLayout() {
        body.setSource(page.landscape ? "landscape/WeighingDetailLandscapeView.qml" : "portrait/WeighingDetailPortraitView.qml",
                       { controller: page.controller })
        body.landscape = page.landscape
    }
}
