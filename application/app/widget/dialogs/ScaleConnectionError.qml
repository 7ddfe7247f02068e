import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// In/out weighing needs a wired scale: the statement and the regulation it follows. No buttons; a tap
// outside or Escape closes it. Arguments: "landscape" (half width, the smaller texts).
AppDialog {
    id: alert
    readonly property bool compact: alert.landscape
    dismissOnOutside: true
    dismissOnBack: true
    background: Rectangle {
        color: "white"
        radius: 10
    }
    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            objectName: "scaleAlertTitle"
            Layout.fillWidth: true
            text: Localizations.local.txtScaleAlertTitle
            color: "#FF6C6C"
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: alert.compact ? 8 * 1.6 : 16 * 1.2
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E0E0E0"
        }
        Label {
            Layout.fillWidth: true
            text: Localizations.local.txtScaleAlertStatement
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: alert.compact ? 7 * 1.6 : 14
        }
        Label {
            objectName: "scaleAlertNote"
            Layout.fillWidth: true
            text: Localizations.local.txtScaleAlertNote1 + "\n" + Localizations.local.txtScaleAlertNote2 + "\n"
                  + Localizations.local.txtScaleAlertNote3 + "\n" + Localizations.local.txtScaleAlertNote4
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: alert.compact ? 10 : 12
        }
    }
}
