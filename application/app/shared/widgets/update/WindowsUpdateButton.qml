import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The self-update control of the update overlays, by step: the notice and "Update"; the download with
// its percentage; the start of the installer; a failure with "Try again" and "Download manually". An
// address the updater does not accept shows nothing at all.
ColumnLayout {
    id: control
    property WindowsUpdateButtonState updateState: null
    readonly property int step: control.updateState ? control.updateState.step : WindowsUpdateButtonState.Idle
    readonly property bool shown: control.updateState !== null && control.updateState.supported

    function failureText(): string {
        const l = Localizations.local
        if (!control.updateState)
            return l.txtWindowsUpdateFailedDownload
        switch (control.updateState.failure) {
        case WindowsUpdateButtonState.Verify: return l.txtWindowsUpdateFailedVerify
        case WindowsUpdateButtonState.Launch: return l.txtWindowsUpdateFailedLaunch
        default: return l.txtWindowsUpdateFailedDownload
        }
    }
    function messageText(): string {
        const l = Localizations.local
        switch (control.step) {
        case WindowsUpdateButtonState.Downloading:
            return control.updateState.percentage >= 0
                    ? l.txtWindowsUpdateDownloading + " " + control.updateState.percentage + "%"
                    : l.txtWindowsUpdateDownloading
        case WindowsUpdateButtonState.Installing: return l.txtWindowsUpdateInstalling
        case WindowsUpdateButtonState.Failed: return control.failureText()
        case WindowsUpdateButtonState.Kept: return control.updateState.keptMessage
        default: return l.txtWindowsUpdateNotice
        }
    }

    visible: control.shown
    spacing: 8

    Label {
        objectName: "updateStepMessage"
        Layout.fillWidth: true
        text: control.shown ? control.messageText() : ""
        color: control.step === WindowsUpdateButtonState.Failed ? ThemeConfig.red700 : ThemeConfig.bodyGrey
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }
    ProgressBar {
        objectName: "updateProgress"
        Layout.fillWidth: true
        visible: control.step === WindowsUpdateButtonState.Downloading
                 || control.step === WindowsUpdateButtonState.Installing
        indeterminate: control.step === WindowsUpdateButtonState.Installing
                       || (control.updateState !== null && control.updateState.percentage < 0)
        from: 0
        to: 100
        value: control.updateState && control.updateState.percentage >= 0 ? control.updateState.percentage : 0
    }
    AppRoundButton {
        objectName: "updateStart"
        Layout.fillWidth: true
        visible: control.step === WindowsUpdateButtonState.Idle || control.step === WindowsUpdateButtonState.Failed
        text: control.step === WindowsUpdateButtonState.Failed ? Localizations.local.txtWindowsUpdateTryAgain
                                                               : Localizations.local.txtWindowsUpdateButton
        onClicked: control.updateState.startUpdate()
    }
    AppRoundButton {
        objectName: "updateManual"
        Layout.fillWidth: true
        visible: control.step === WindowsUpdateButtonState.Failed
        style: "white"
        text: Localizations.local.txtWindowsUpdateManual
        onClicked: control.updateState.downloadManually()
    }
}
