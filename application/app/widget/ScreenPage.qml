import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The frame of a screen: the app bar (back button, title, optional actions on the right), `above` (items
// that stay whatever the state, e.g. the search box, full width in a column), the page's content below
// them, and the states. `errorText` (with the retry button) or `empty` (with `emptyText`) take the
// content's place; `loading` lays a 10 % veil with the loading animation over everything below the bar.
// The page sets the states from its controller and answers `retry`.
Page {
    id: screen

    // `title` is the Page's own.
    property bool landscape: false
    property color barColor: ThemeConfig.appBarBackground
    property bool backVisible: true
    // When set, back (the bar's button and the back key) emits `backRequested` instead of popping the route;
    // the page's controller pops it when it may (a screen that saves on leaving).
    property bool handlesBack: false
    property bool loading: false
    property bool empty: false
    property string emptyText
    property string errorText
    property string retryText: Localizations.local.txtOfflineTryAgain
    // Items placed at the right end of the app bar.
    property alias actions: actionRow.data
    // Items above the content, kept in every state.
    property alias above: aboveArea.data
    default property alias content: body.data

    signal retry()
    signal backRequested()

    readonly property bool showsError: screen.errorText.length > 0
    readonly property bool showsEmpty: screen.empty && !screen.showsError && !screen.loading

    background: Rectangle { color: ThemeConfig.pageBackground }

    header: ToolBar {
        height: screen.landscape ? 60 : 56
        background: Rectangle { color: screen.barColor }

        MRVBackButton {
            objectName: "backButton"
            visible: screen.backVisible
            replaceDefault: screen.handlesBack
            onClicked: if (screen.handlesBack) screen.backRequested()
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(56, actionRow.width + 8))
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: screen.title
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: screen.landscape ? 22 : 20
            font.weight: Font.Medium
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
    }

    Column {
        id: aboveArea
        objectName: "screenAbove"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: aboveArea.children.length > 0 ? 12 : 0
        bottomPadding: aboveArea.children.length > 0 ? 8 : 0
        spacing: 8
    }

    Item {
        id: body
        objectName: "screenContent"
        anchors.top: aboveArea.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !screen.showsError && !screen.showsEmpty
    }

    Label {
        objectName: "emptyState"
        visible: screen.showsEmpty
        anchors.centerIn: body
        width: body.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: screen.emptyText
        color: ThemeConfig.textColor
        font.family: ThemeConfig.fontFamily
        font.pixelSize: screen.landscape ? 18 : 16
    }

    ColumnLayout {
        objectName: "errorState"
        visible: screen.showsError
        anchors.centerIn: body
        width: body.width - 48
        spacing: 16

        Label {
            objectName: "errorText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.errorText
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: screen.landscape ? 18 : 16
        }
        Button {
            id: retryButton
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 120
            Layout.minimumHeight: 44
            enabled: !screen.loading
            text: screen.retryText
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
            leftPadding: 24
            rightPadding: 24
            background: Rectangle {
                radius: 8
                color: ThemeConfig.primary
                opacity: retryButton.enabled ? (retryButton.down ? 0.8 : 1) : 0.5
            }
            contentItem: Label {
                text: retryButton.text
                font: retryButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: screen.retry()
        }
    }

    // 10 % black veil over the content while something loads.
    Rectangle {
        objectName: "loadingVeil"
        anchors.fill: parent
        visible: screen.loading
        color: Qt.rgba(0, 0, 0, 0.1)
        LoadingWidget { anchors.centerIn: parent }
    }
}
