pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The printer form's test print under way. Arguments: "controller" (the printer form's), "landscape". The
// dots bounce while the print connects or sends; the dialog goes when the form closes it or by its X, never
// by Escape or a tap outside.
AppDialog {
    id: test
    readonly property PrinterAddItemController controller: test.dialogArguments.controller ?? null
    readonly property bool busy: test.controller !== null && test.controller.testPrintBusy
    readonly property string icon: test.controller ? test.controller.testPrintIcon : ""

    dismissOnBack: false
    dismissOnOutside: false

    readonly property bool stillShown: test.controller !== null && test.controller.testDialogOpen
    onStillShownChanged: {
        if (!test.stillShown)
            test.finish("other", null)
    }
    // Closed before it had opened.
    onOpened: {
        if (!test.stillShown)
            test.finish("other", null)
    }

    Item {
        width: parent.width
        implicitHeight: column.implicitHeight

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                sourceSize.width: 56
                sourceSize.height: 56
                source: "qrc:/Vantora/assets/images/printer_icon.svg"
            }
            // The dots keep their room when they stop, so the dialog does not jump.
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: dots.implicitWidth
                implicitHeight: 18
                BouncingDots {
                    id: dots
                    objectName: "testPrintDots"
                    y: 8
                    visible: test.busy
                    running: test.busy
                    color: ThemeConfig.primary
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                spacing: 8
                Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    Image {
                        anchors.fill: parent
                        visible: test.icon !== ""
                        sourceSize.width: 24
                        sourceSize.height: 24
                        source: test.icon === "bluetooth" ? "qrc:/Vantora/assets/images/bluetooth_connected_icon.svg"
                              : test.icon === "usb" ? "qrc:/Vantora/assets/images/usb_icon.svg" : ""
                    }
                }
                Label {
                    objectName: "testPrintDevice"
                    Layout.maximumWidth: column.width - 32
                    text: test.controller ? test.controller.deviceName : ""
                    color: ThemeConfig.primary
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: 16
                }
            }
            Label {
                objectName: "testPrintText"
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: Localizations.local.txtPrinterFormTesting
                color: ThemeConfig.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: ThemeConfig.fontFamily
                font.weight: Font.Medium
                font.pixelSize: 20
            }
        }
        CloseIcon {
            objectName: "testPrintClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: -12
            anchors.rightMargin: -12
            onClicked: {
                if (test.controller)
                    test.controller.closeTestDialogByHand()
                test.finish("close", null)
            }
        }
    }
}
