import QtQuick
import QtQuick.Controls
import Vantora

// One choice of the document-type dialog: a full-width tile in the primary colour, the label in white and
// the sub-label below it at 90 % opacity when there is one. A tap runs `clicked`.
AbstractButton {
    id: button
    property string label
    property string subLabel
    property bool landscape: false

    implicitHeight: button.implicitContentHeight + button.topPadding + button.bottomPadding
    padding: 12
    topPadding: button.landscape ? 14 : 10
    bottomPadding: button.landscape ? 14 : 10
    background: Rectangle {
        radius: 10
        color: ThemeConfig.primary
        opacity: button.pressed ? 0.85 : 1.0
    }
    contentItem: Column {
        spacing: 4
        Label {
            objectName: "documentButtonLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: button.label
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: button.landscape ? 18 : 16
        }
        Label {
            objectName: "documentButtonSubLabel"
            width: parent.width
            visible: button.subLabel.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: button.subLabel
            color: "white"
            opacity: 0.9
            font.family: ThemeConfig.fontFamily
            font.pixelSize: button.landscape ? 14 : 12
        }
    }
}
