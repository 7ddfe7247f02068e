import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The progress of a synchronisation of queued bills. Arguments: "progress" (the run's SyncProgress),
// "landscape". Neither Escape nor a tap outside closes it while the run goes on; once it is done, the
// first tap outside does.
AppDialog {
    id: sync
    readonly property SyncProgress progress: sync.dialogArguments.progress ?? null
    readonly property bool done: sync.progress !== null && sync.progress.isDone
    readonly property bool failed: sync.progress !== null && sync.progress.hasFailure

    dismissOnBack: false
    dismissOnOutside: sync.done

    ColumnLayout {
        width: parent.width
        spacing: 12

        // A cloud with a downward arrow.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 48
            Rectangle { x: 4; y: 20; width: 56; height: 22; radius: 11; color: "#324C7B" }
            Rectangle { x: 12; y: 10; width: 24; height: 24; radius: 12; color: "#324C7B" }
            Rectangle { x: 26; y: 2; width: 30; height: 30; radius: 15; color: "#324C7B" }
            Rectangle { x: 30; y: 14; width: 4; height: 18; color: "white" }
            Text {
                x: 23
                y: 20
                text: "\u25BC"
                color: "white"
                font.pixelSize: 14
            }
        }
        Label {
            objectName: "syncUploaded"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            color: "#324C7B"
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 16
            text: {
                const uploaded = sync.progress ? sync.progress.uploadedCount : 0
                const total = sync.progress ? sync.progress.total : 0
                const count = sync.failed ? "<font color=\"#D32F2F\">" + uploaded + "</font>" : "" + uploaded
                return Localizations.local.txtOfflineSyncUploadedPrefix + count + "/" + total
                        + Localizations.local.txtOfflineSyncUploadedSuffix
            }
        }
        ProgressBar {
            objectName: "syncProgressBar"
            Layout.fillWidth: true
            visible: !sync.done
            from: 0
            to: 1
            value: sync.progress ? sync.progress.fraction : 0
        }
        Label {
            objectName: "syncPercent"
            Layout.fillWidth: true
            visible: !sync.done
            horizontalAlignment: Text.AlignHCenter
            color: "#5F6B7A"
            font.family: "K2D"
            font.pixelSize: 14
            text: sync.progress ? sync.progress.percentText : ""
        }
        Label {
            objectName: "syncDoneMessage"
            Layout.fillWidth: true
            visible: sync.done
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: sync.failed ? "#D32F2F" : "#5F6B7A"
            font.family: "K2D"
            font.pixelSize: 14
            text: sync.failed ? Localizations.local.txtOfflineSyncDonePartly : Localizations.local.txtOfflineSyncDoneHint
        }
    }
}
