import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The offer of offline mode when the server cannot be reached. Arguments: "message", "landscape".
// The link "ที่นี่" answers "offline" (the caller then opens the offline-mode settings); "ลองอีกครั้ง"
// only closes. Neither a tap outside nor Escape closes it.
AppDialog {
    id: offer
    dismissOnOutside: false
    dismissOnBack: false

    ColumnLayout {
        width: parent.width
        spacing: 14
        Label {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            text: offer.dialogArguments.message ?? Localizations.local.txtOfflineSorry
            color: "#324C7B"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 16
        }
        Label {
            objectName: "offlineHint"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            color: "#324C7B"
            font.family: "K2D"
            font.pixelSize: 14
            linkColor: "#324C7B"
            text: Localizations.local.txtOfflineHint + " <a href=\"offline\"><u>" + Localizations.local.txtOfflineHere + "</u></a>"
            onLinkActivated: offer.finish("ok", "offline")
        }
        AppRoundButton {
            objectName: "offlineTryAgain"
            Layout.fillWidth: true
            implicitHeight: 36
            text: Localizations.local.txtOfflineTryAgain
            onClicked: offer.dismiss("cancel")
        }
    }
}
