import QtQuick
import QtQuick.Controls

// The funnel that opens the customer filter; with criteria set it is primary and shows their number.
AbstractButton {
    id: filter
    property int count: 0
    readonly property color tint: filter.count > 0 ? "#324C7B" : "#616161"
    implicitWidth: 44
    implicitHeight: 44
    contentItem: Item {}
    // An outlined funnel: a wide top narrowing to a stem.
    Canvas {
            id: funnel
            anchors.centerIn: parent
            width: 22
            height: 22
            property color tint: filter.tint
            onTintChanged: funnel.requestPaint()
            onPaint: {
                const g = funnel.getContext("2d")
                g.reset()
                g.strokeStyle = funnel.tint
                g.lineWidth = 2
                g.beginPath()
                g.moveTo(2, 3); g.lineTo(20, 3); g.lineTo(13, 11); g.lineTo(13, 19); g.lineTo(9, 17); g.lineTo(9, 11)
                g.closePath()
                g.stroke()
            }
    }
    Rectangle {
        objectName: "filterCount"
        visible: filter.count > 0
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 4
        anchors.rightMargin: 4
        width: 14
        height: 14
        radius: 7
        color: "#324C7B"
        Text {
            anchors.centerIn: parent
            text: filter.count
            color: "white"
            font.pixelSize: 10
        }
    }
}
