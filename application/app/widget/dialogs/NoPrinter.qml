import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// No printer is saved yet. Arguments: "landscape". The button answers true (go and add one); a tap outside
// or Escape closes it without an answer.
AppDialog {
    id: none
    dismissOnOutside: true
    dismissOnBack: true

    ColumnLayout {
        width: parent.width
        spacing: 16
        Label {
            objectName: "noPrinterText"
            Layout.fillWidth: true
            text: "ท่านยังไม่ได้เพิ่มเครื่องพิมพ์"
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        AppRoundButton {
            objectName: "noPrinterAdd"
            Layout.fillWidth: true
            text: "ไปเพิ่มเครื่องพิมพ์"
            onClicked: none.finish("ok", true)
        }
    }
}
