import QtQuick
import QtQuick.Controls
import Vantora

pragma ComponentBehavior: Bound

// The full-screen photo viewer: the photos swiped sideways, each zoomed by pinch, wheel or double tap
// between fitted and four times that, the page dots for two photos or more, and the close button.
Page {
    id: page
    required property PhotoFullScreenBasicController controller
    readonly property bool landscape: page.controller.isLandscapeImageEnabled
    background: Rectangle { color: "black" }

    ListView {
        id: gallery
        objectName: "photoGallery"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        interactive: count > 1
        clip: true
        model: page.controller.sources
        currentIndex: page.controller.currentIndex
        Component.onCompleted: positionViewAtIndex(page.controller.currentIndex, ListView.Beginning)
        onCurrentIndexChanged: page.controller.pageChanged(currentIndex)

        delegate: Flickable {
            id: zoomed
            required property string modelData
            required property int index
            objectName: "photoPage" + index
            width: gallery.width
            height: gallery.height
            clip: true
            contentWidth: width * zoom
            contentHeight: height * zoom
            boundsBehavior: Flickable.StopAtBounds
            interactive: zoom > 1
            property real zoom: 1
            readonly property alias status: photo.status

            function zoomTo(next: real, centre: point) {
                const bounded = Math.max(1, Math.min(4, next))
                resizeContent(width * bounded, height * bounded, centre)
                zoom = bounded
                returnToBounds()
            }

            Image {
                id: photo
                objectName: "photo"
                width: zoomed.contentWidth
                height: zoomed.contentHeight
                source: zoomed.modelData
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
            }
            // The error icon where the photo cannot be loaded.
            Image {
                objectName: "photoError"
                visible: photo.status === Image.Error || zoomed.modelData === ""
                anchors.centerIn: parent
                width: page.landscape ? 42 : 56
                height: width
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                source: "qrc:/Vantora/assets/images/no_photography_icon.svg"
            }
            PinchArea {
                width: Math.max(zoomed.contentWidth, zoomed.width)
                height: Math.max(zoomed.contentHeight, zoomed.height)
                property real startZoom: 1
                onPinchStarted: startZoom = zoomed.zoom
                onPinchUpdated: (pinch) => zoomed.zoomTo(startZoom * pinch.scale, pinch.center)
                onPinchFinished: zoomed.returnToBounds()
                MouseArea {
                    anchors.fill: parent
                    onDoubleClicked: (mouse) => zoomed.zoomTo(zoomed.zoom > 1 ? 1 : 2, Qt.point(mouse.x, mouse.y))
                    onWheel: (wheel) => zoomed.zoomTo(zoomed.zoom * (wheel.angleDelta.y > 0 ? 1.25 : 0.8),
                                                      Qt.point(wheel.x, wheel.y))
                }
            }
        }
    }

    // The page dots: the active one white, the others grey at half strength; taps do nothing.
    Item {
        objectName: "photoDots"
        visible: page.controller.dotsVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: dots.width
        height: 8
        Row {
            id: dots
            spacing: 8
            Repeater {
                model: Math.max(1, gallery.count)
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: "grey"
                    opacity: 0.5
                }
            }
        }
        Rectangle {
            objectName: "activeDot"
            width: 8
            height: 8
            radius: 4
            color: "white"
            x: page.controller.currentIndex * 16
            Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
        }
    }

    // The transparent bar over the photo with its one action.
    Item {
        width: page.width
        height: page.landscape ? 60 : 56
        CloseIcon {
            objectName: "photoClose"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            color: "white"
            onClicked: page.controller.close()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: page.controller.isLoading
        color: Qt.rgba(0, 0, 0, 0.1)
        LoadingWidget {
            anchors.centerIn: parent
            size: page.landscape ? 24 : 35 * 1.6
        }
    }
}
