pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtMultimedia
import Vantora

// "/scan-customer-qrcode": the camera picture fills the black body; the white frame marks the square the
// scanner searches; below it the hint, the torch and the picture buttons. A lookup lays a modal overlay.
ScreenPage {
    id: page
    required property ScanCustomerQrcodeController controller

    title: page.controller.titleText
    landscape: page.controller.landscapeLayout
    background: Rectangle { color: "black" }

    component CircleButton: Rectangle {
        id: circle
        property string iconSource
        signal clicked()
        width: 56
        height: 56
        radius: 28
        color: "transparent"
        border.width: 2
        border.color: "white"
        Image {
            anchors.centerIn: parent
            sourceSize.width: 28
            sourceSize.height: 28
            source: circle.iconSource
        }
        MouseArea {
            anchors.fill: parent
            onClicked: circle.clicked()
        }
    }

    Item {
        id: body
        objectName: "scanBody"
        anchors.fill: parent
        clip: true
        readonly property rect square: page.controller.scanSquare(body.width, body.height)
        onWidthChanged: page.controller.setBodySize(body.width, body.height)
        onHeightChanged: page.controller.setBodySize(body.width, body.height)
        Component.onCompleted: page.controller.setBodySize(body.width, body.height)

        VideoOutput {
            id: preview
            objectName: "scanPreview"
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectCrop
            Component.onCompleted: page.controller.attachPreview(preview.videoSink)
        }
        Rectangle {
            objectName: "scanSquare"
            x: body.square.x
            y: body.square.y
            width: body.square.width
            height: body.square.height
            radius: 25
            color: "transparent"
            border.width: 3
            border.color: "white"
        }
        Column {
            x: body.square.x
            y: body.square.y + body.square.height + 10
            width: body.square.width
            spacing: 12
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceSize.width: 24
                    sourceSize.height: 24
                    source: "qrc:/Vantora/assets/images/scan_qr_icon.svg"
                }
                Label {
                    objectName: "scanHint"
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.controller.hintText
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 24
                CircleButton {
                    objectName: "scanTorchButton"
                    iconSource: page.controller.isTorchOn ? "qrc:/Vantora/assets/images/flash_on_icon.svg"
                                                          : "qrc:/Vantora/assets/images/flash_off_icon.svg"
                    onClicked: page.controller.toggleTorch()
                }
                CircleButton {
                    objectName: "scanPictureButton"
                    iconSource: "qrc:/Vantora/assets/images/image_icon.svg"
                    onClicked: page.controller.pickImage()
                }
            }
        }
        // The lookup's overlay takes every tap until it ends; it does not dim.
        MouseArea {
            objectName: "scanLoading"
            anchors.fill: parent
            visible: page.controller.isLoading
            acceptedButtons: Qt.AllButtons
            LoadingWidget {
                anchors.centerIn: parent
                size: 50
            }
        }
    }
}
