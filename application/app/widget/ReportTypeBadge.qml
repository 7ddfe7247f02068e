import QtQuick
import Vantora

// The buy/sell pill of the bill lists: only the exact type "BUY" is a buy bill.
Rectangle {
    id: badge
    property string type: ""
    property real fontSize: 8 * 1.6
    readonly property bool buy: KitRules.isBuy(badge.type)
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 4
    radius: 24
    color: badge.buy ? "#324C7B" : "#77A1C7"
    Text {
        id: label
        objectName: "reportTypeText"
        anchors.centerIn: parent
        text: KitRules.reportTypeText(badge.type)
        color: "white"
        font.family: "K2D"
        font.pixelSize: badge.fontSize
    }
}
