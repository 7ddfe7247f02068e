import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// Shown while the weighing screen puts the bill on screen aside and takes up a held bill. Arguments:
// "title", "ofText" (the line naming the seller), "owner" (the controller, whose switchingBillDone closes
// it), "landscape". It has no buttons and nothing the user does closes it.
AppDialog {
    id: switching
    readonly property var args: switching.dialogArguments
    dismissOnOutside: false
    dismissOnBack: false

    Connections {
        target: switching.args.owner ?? null
        ignoreUnknownSignals: true
        function onSwitchingBillDone() { switching.finish("other", null) }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            objectName: "switchingBillTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: switching.args.title ?? ""
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 20
        }
        Label {
            objectName: "switchingBillName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: switching.args.ofText ?? ""
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
        BouncingDots {
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
