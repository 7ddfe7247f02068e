import QtQuick
import Vantora

// What a scale picker shows while no scale is saved: why it is empty, and the way to the saved-scales list.
Column {
    id: offer
    property string message: ""
    property string actionText: ""
    property real fontSize: SizeHelper.landscapeBodyFontSize
    signal actionTapped()

    spacing: 8

    Text {
        objectName: "noSavedScaleText"
        width: offer.width
        text: offer.message
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: offer.fontSize
    }
    Rectangle {
        objectName: "openSavedScales"
        width: offer.width
        height: Math.max(40, actionLabel.implicitHeight + 12)
        radius: 6
        color: ThemeConfig.primary

        Text {
            id: actionLabel
            anchors.fill: parent
            anchors.margins: 6
            text: offer.actionText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: offer.fontSize
        }
        TapHandler { onTapped: offer.actionTapped() }
    }
}
