import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The save failed for want of a connection. Arguments: "title", "message", "landscape". No buttons: a tap
// beside it closes it.
AppDialog {
    id: offline
    readonly property var args: offline.dialogArguments
    dismissOnOutside: true
    dismissOnBack: true
    ColumnLayout {
        width: parent.width
        spacing: 10
        // A Wi-Fi sign, struck through.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 56
            implicitHeight: 48
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 6 + index * 10
                    width: 52 - index * 16
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: 4
                    border.color: "#9E9E9E"
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 60
                height: 4
                rotation: 45
                color: "#C62828"
            }
        }
        Label {
            objectName: "offlineTitle"
            Layout.fillWidth: true
            text: offline.args.title ?? ""
            color: "#C62828"
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Label {
            objectName: "offlineMessage"
            Layout.fillWidth: true
            text: offline.args.message ?? ""
            color: "#424242"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 15
        }
    }
}
