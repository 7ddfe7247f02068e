pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The camera box: shown while photos are taken at weighing; a tap opens the camera picker.
Item {
    id: box

    required property WeighingController controller
    readonly property real u: SizeHelper.unitWidth

    objectName: "cameraBox"
    implicitHeight: shown ? 60 * SizeHelper.unitHeight : 0
    readonly property bool shown: box.controller.isCameraEnabledOnWeighSetting

    RowScaffold {
        anchors.fill: parent
        visible: box.shown
        insetBottom: 4 * box.u
        leading: AvatarIcon {
            source: "qrc:/Vantora/assets/images/camera_icon.svg"
            ringColor: box.controller.highlightCameraSection ? ThemeConfig.highlight : "transparent"
        }
            Rectangle {
                width: parent.width
                height: 48 * SizeHelper.unitHeight
                radius: 6
                color: "white"
                border.width: 2
                border.color: box.controller.highlightCameraSection ? ThemeConfig.highlight : ThemeConfig.frameGrey
                Text {
                    anchors.centerIn: parent
                    text: "เชื่อมต่อกล้อง : " + box.controller.cameraStatusText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 12 * box.u
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: box.controller.selectSection(WeighingController.Section.Camera)
                }
            }
    }
}
