import QtQuick

// A circle of radius 14 in the primary colour with a short text in white bold.
Rectangle {
    id: badge
    property string text: ""
    implicitWidth: 28
    implicitHeight: 28
    radius: 14
    color: "#324C7B"
    Text {
        anchors.centerIn: parent
        text: badge.text
        color: "white"
        font.family: "K2D"
        font.bold: true
        font.pixelSize: 13
    }
}
