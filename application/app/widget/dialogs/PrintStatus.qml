pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The progress of a receipt print. Arguments: "controller" (the bill summary's), "landscape". It shows
// what the controller says (status text and colour, the spinner while the printer works, the printer's
// name) and closes itself when the controller closes the dialog; neither Escape nor a tap outside closes
// it, only the close icon once the print has ended.
AppDialog {
    id: status
    // A bill summary or the stock controller: both offer the same status properties.
    readonly property var controller: status.dialogArguments.controller ?? null
    readonly property bool busy: status.controller !== null && status.controller.printStatusBusy

    dismissOnBack: false
    dismissOnOutside: false

    // The controller closes the dialog (1.3 s after success, or the close icon): it goes with it.
    readonly property bool stillShown: status.controller !== null && status.controller.statusDialogOpen
    onStillShownChanged: {
        if (!status.stillShown)
            status.finish("other", null)
    }

    ColumnLayout {
        width: parent.width
        spacing: 10

        CloseIcon {
            objectName: "printStatusClose"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: -12
            Layout.rightMargin: -12
            opacity: status.busy ? 0 : 1
            enabled: !status.busy
            onClicked: {
                if (status.controller)
                    status.controller.closeStatusDialogByHand()
                status.finish("close", null)
            }
        }
        // A printer.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 50
            implicitHeight: 50
            Rectangle { x: 12; y: 2; width: 26; height: 14; color: "#324C7B" }
            Rectangle { x: 2; y: 16; width: 46; height: 22; radius: 4; color: "#324C7B" }
            Rectangle { x: 12; y: 30; width: 26; height: 18; color: "white"; border.color: "#324C7B"; border.width: 2 }
        }
        BouncingDots {
            objectName: "printStatusSpinner"
            Layout.alignment: Qt.AlignHCenter
            visible: status.busy
            running: status.busy
        }
        Label {
            objectName: "printStatusPrinter"
            Layout.fillWidth: true
            text: status.controller ? status.controller.currentPrinterName : ""
            color: "#AAC5FA"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: status.landscape ? 12 : 16
        }
        Label {
            objectName: "printStatusText"
            Layout.fillWidth: true
            text: status.controller ? status.controller.printStatusText : ""
            color: status.controller && status.controller.printStatusFailed ? "#FF6C6C" : "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: status.landscape ? 16 : 22
        }
    }
}
