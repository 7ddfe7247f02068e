import QtQuick
import Vantora

// A pill of the bill list's cards: "sell", "buy", "paid", "qcWaiting" or "qcDone".
Rectangle {
    id: badge
    property string kind: "buy"
    property alias text: label.text
    property real fontSize: 12
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: badge.kind === "sell" ? "#77A1C7"
         : badge.kind === "buy" ? "#324C7B"
         : badge.kind === "paid" ? "#FFBB6C"
         : badge.kind === "qcWaiting" ? "#FAE705" : "transparent"
    border.width: badge.kind === "qcWaiting" || badge.kind === "qcDone" ? 1 : 0
    border.color: badge.kind === "qcWaiting" ? "#FAE705" : "#324C7B"
    Text {
        id: label
        anchors.centerIn: parent
        color: badge.kind === "qcWaiting" || badge.kind === "qcDone" ? "#324C7B" : "white"
        font.family: ThemeConfig.fontFamily
        font.pixelSize: badge.fontSize
        font.weight: badge.kind === "qcWaiting" || badge.kind === "qcDone" ? Font.Medium : Font.Normal
    }
}
