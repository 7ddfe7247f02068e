import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A bill holds a material that failed its quality check. "ตกลง" answers true (the summary then prints); the
// close icon and a tap outside close it without an answer.
AppDialog {
    id: qc
    dismissOnOutside: true
    dismissOnBack: true
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 320, 360)
    topPadding: 20
    leftPadding: 24
    rightPadding: 24
    bottomPadding: 24
    background: Rectangle {
        color: "white"
        radius: 22
        border.width: 2
        border.color: "#324C7B"
    }
    ColumnLayout {
        width: parent.width
        spacing: 0
        CloseIcon {
            objectName: "dialogClose"
            Layout.alignment: Qt.AlignRight
            color: "#9E9E9E"
            onClicked: qc.dismiss("close")
        }
        // The red flag: a pole and a pennant.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 48
            Rectangle { x: 6; y: 2; width: 4; height: 46; radius: 2; color: "#B23A3A" }
            Rectangle { x: 10; y: 4; width: 26; height: 20; radius: 3; color: "#FF6C6C" }
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: Localizations.local.txtQcRejectLine
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.DemiBold
            font.pixelSize: 14 * 1.2
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: Localizations.local.txtQcRejectFailed
            color: "#FF6C6C"
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.DemiBold
            font.pixelSize: 14 * 1.2
        }
        AppRoundButton {
            objectName: "dialogOk"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            Layout.preferredWidth: 100 * 1.2
            implicitHeight: 42
            radius: 28
            text: Localizations.local.txtOkThai
            onClicked: qc.finish("ok", true)
        }
    }
}
