import QtQuick
import Vantora

// The drawer's balance under a cash amount field: red when the typed amount is more than the drawer holds
// or the drawer is negative. Nothing without a balance. `typed` is the amount field's text.
Item {
    id: hint
    property var balance: null
    property string typed: ""
    readonly property bool warning: KitRules.cashDrawerWarning(hint.balance, hint.typed)
    readonly property bool wide: hint.width > 600
    visible: hint.balance !== null && hint.balance !== undefined
    implicitWidth: label.implicitWidth
    implicitHeight: hint.visible ? 14 * 1.6 : 0
    Text {
        id: label
        objectName: "cashDrawerHint"
        anchors.fill: parent
        text: KitRules.cashDrawerText(hint.balance)
        color: hint.warning ? "#FF6C6C" : "#414042"
        font.family: "K2D"
        font.weight: Font.Medium
        font.pixelSize: hint.wide ? 11 : 14
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 6
        verticalAlignment: Text.AlignVCenter
    }
}
