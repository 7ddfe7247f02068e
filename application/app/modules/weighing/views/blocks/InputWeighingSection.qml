pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vantora

// The typed-weight section: a column of the buy/sell switch and "+"/"-" (2 parts) beside the weight
// box (8 parts). The box edits the weight of the new item and shows the stored weight of an earlier one.
Item {
    id: section

    required property WeighingController controller
    readonly property real u: SizeHelper.unitWidth
    readonly property color primary: ThemeConfig.primary
    readonly property color sell: ThemeConfig.sellingPrimary
    readonly property color tint: section.controller.isSellingMode ? section.sell : section.primary

    objectName: "inputWeighingSection"
    implicitWidth: 360 * section.u
    implicitHeight: 110 * SizeHelper.unitHeight

    Column {
        id: buttons
        objectName: "inputWeighingButtons"
        width: section.width * 0.2
        height: section.height
        spacing: 4

        Rectangle {
            id: buySell
            objectName: "inputBuySellSwitch"
            visible: section.controller.inputSwitchVisible
            width: buttons.width
            height: 28 * SizeHelper.unitHeight
            radius: height / 2
            color: section.controller.isSellingMode ? section.sell : section.primary
            Text {
                anchors.centerIn: parent
                text: section.controller.buySellLabel
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: Math.max(10, Math.min(16, buttons.width - 48))
            }
            MouseArea {
                // The switch is drawn slim; the finger needs more.
                anchors.centerIn: parent
                width: Math.max(parent.width, 32)
                height: Math.max(parent.height, 32)
                onClicked: section.controller.toggleInputSectionBuySell()
            }
        }
        Repeater {
            model: ["+", "-"]
            delegate: Rectangle {
                id: key
                required property string modelData
                objectName: key.modelData === "+" ? "inputPlus" : "inputMinus"
                readonly property bool active: section.controller.inputPlusMinusEnabled
                width: buttons.width
                height: (buttons.height - (buySell.visible ? buySell.height + buttons.spacing : 0) - buttons.spacing) / 2
                radius: 6
                color: key.active ? section.tint : ThemeConfig.disabled
                Text {
                    anchors.centerIn: parent
                    text: key.modelData
                    color: "white"
                    font.pixelSize: 24 * section.u
                    font.bold: true
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: key.active
                    onClicked: key.modelData === "+" ? section.controller.increaseInputWeight()
                                                     : section.controller.decreaseInputWeight()
                }
            }
        }
    }

    Rectangle {
        id: box
        objectName: "inputWeightBox"
        x: section.width * 0.2 + 6 * section.u
        width: section.width * 0.8 - 6 * section.u
        height: section.height
        radius: 8
        border.color: ThemeConfig.grey500
        border.width: 1
        color: section.controller.inputWeightBoxWhite ? "white" : Qt.rgba(0.62, 0.62, 0.62, 0.25)

        TextField {
            id: field
            objectName: "inputWeightField"
            visible: section.controller.inputWeightEditable
            anchors.fill: parent
            anchors.margins: 6
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: RegularExpressionValidator { regularExpression: /^[0-9]*\.?[0-9]*$/ }
            color: section.primary
            font.pixelSize: 36 * section.u
            font.family: ThemeConfig.fontFamily
            background: null
            text: section.controller.weighingTextController.text
            onTextEdited: section.controller.weighingTextController.text = field.text
            onActiveFocusChanged: section.controller.onUserInputWeightFocusChanged(field.activeFocus)
        }
        Text {
            objectName: "inputWeightText"
            visible: !section.controller.inputWeightEditable
            anchors.fill: parent
            anchors.margins: 6
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideLeft
            maximumLineCount: 1
            text: section.controller.inputWeightShownText
            color: section.primary
            font.pixelSize: 36 * section.u
            font.family: ThemeConfig.fontFamily
        }
    }
}
