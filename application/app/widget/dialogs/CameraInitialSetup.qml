import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// How photos are taken at weighing, asked once before the first camera exists. Arguments: "landscape",
// "sellingMode" (the accent), "showPermissionSettings". It has no close icon and stays through taps
// outside and the back key: it closes only through a button, whose answer names it ("addExternal",
// "useDevice", "permissionSettings"), so the caller acts once the dialog is gone.
AppDialog {
    id: setup
    readonly property var args: setup.dialogArguments
    readonly property bool showPermission: setup.args.showPermissionSettings === true
    readonly property color accent: setup.args.sellingMode === true ? "#77A1C7" : "#324C7B"
    readonly property real sp: SizeHelper.unitWidth
    readonly property real buttonSize: Math.max(12, (setup.landscape ? 6 : 13) * setup.sp)
    dismissOnOutside: false
    dismissOnBack: false
    leftPadding: 20
    rightPadding: 20
    topPadding: 20
    bottomPadding: 12
    width: Overlay.overlay ? (setup.landscape ? Math.round(Overlay.overlay.width * 0.6)
                                              : Math.min(Overlay.overlay.width - 32, 560)) : 320

    component ChoiceButton: AbstractButton {
        id: choice
        property bool filled: false
        property color accent: "#324C7B"
        property real fontSize: 13
        Layout.fillWidth: true
        implicitHeight: Math.max(44, (choice.contentItem ? choice.contentItem.implicitHeight : labelMetrics.height) + 16)
        TextMetrics {
            id: labelMetrics
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: choice.fontSize
            text: choice.text
        }
        background: Rectangle {
            radius: 12 * SizeHelper.unitHeight
            color: choice.filled ? choice.accent : "white"
            border.width: choice.filled ? 0 : 1.5
            border.color: choice.accent
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "black"
                opacity: choice.pressed ? 0.12 : 0
            }
        }
        contentItem: Text {
            text: choice.text
            color: choice.filled ? "white" : choice.accent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: labelMetrics.font
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        Text {
            objectName: "cameraSetupTitle"
            Layout.fillWidth: true
            text: Localizations.local.txtCameraSetupTitle
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.bold: true
            font.pixelSize: Math.max(14, (setup.landscape ? 8 : 16) * setup.sp)
        }
        Item { implicitHeight: 8 * SizeHelper.unitHeight }
        Text {
            objectName: "cameraSetupMessage"
            Layout.fillWidth: true
            text: Localizations.local.txtCameraSetupMessageFirst + "\n" + Localizations.local.txtCameraSetupMessageSecond
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: Math.max(12, (setup.landscape ? 6 : 12) * setup.sp)
        }
        Item { implicitHeight: 16 * SizeHelper.unitHeight }
        ChoiceButton {
            objectName: "cameraSetupAddExternal"
            filled: true
            accent: setup.accent
            fontSize: setup.buttonSize
            text: Localizations.local.txtCameraSetupAddExternal
            onClicked: setup.finish("ok", "addExternal")
        }
        Item { implicitHeight: 8 * SizeHelper.unitHeight }
        ChoiceButton {
            objectName: "cameraSetupUseDevice"
            accent: setup.accent
            fontSize: setup.buttonSize
            text: Localizations.local.txtCameraSetupUseDevice
            onClicked: setup.finish("ok", "useDevice")
        }
        Item {
            visible: setup.showPermission
            implicitHeight: 8 * SizeHelper.unitHeight
        }
        ChoiceButton {
            objectName: "cameraSetupPermission"
            visible: setup.showPermission
            accent: setup.accent
            fontSize: setup.buttonSize
            text: Localizations.local.txtCameraSetupPermission
            onClicked: setup.finish("ok", "permissionSettings")
        }
    }
}
