pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The typed-quantity section that replaces the scale box for counted materials: buy/sell switch and the
// +1 / -1 buttons on the left fifth, the value box on the rest.
Item {
    id: section
    required property WeighingController controller
    readonly property color tint: section.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    // The design height, or more when the scaled digits need it.
    implicitHeight: Math.max(SizeHelper.scaledHeight(62), SizeHelper.landscapeHeadingFontSize * 1.6 * 1.5 + 8)

    RowLayout {
        anchors.fill: parent
        spacing: SizeHelper.scaledWidth(2)

        ColumnLayout {
            Layout.fillWidth: false
            Layout.preferredWidth: section.width / 5
            Layout.maximumWidth: section.width / 5
            Layout.fillHeight: true
            spacing: SizeHelper.scaledWidth(1)

            BuySellSwitch {
                id: inputSwitch
                objectName: "inputBuySellSwitch"
                Layout.alignment: Qt.AlignHCenter
                // No wider than the column.
                Layout.fillWidth: true
                Layout.maximumWidth: inputSwitch.implicitWidth
                visible: section.controller.isInputSellToggleShown
                selling: section.controller.isSellingMode
                onToggled: section.controller.toggleInputSectionBuySell()
            }
            Repeater {
                model: [{ "label": "+", "name": "inputIncrease" }, { "label": "-", "name": "inputDecrease" }]
                delegate: LandscapeButton {
                    id: stepButton
                    required property var modelData
                    objectName: stepButton.modelData.name
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    enabled: section.controller.isInputWeightAvailable
                    text: stepButton.modelData.label
                    fontSize: SizeHelper.landscapeHeadingFontSize
                    fillColor: section.tint
                    textColor: "white"
                    onClicked: stepButton.modelData.name === "inputIncrease"
                               ? section.controller.increaseInputWeight()
                               : section.controller.decreaseInputWeight()
                }
            }
        }

        Rectangle {
            objectName: "inputValueBox"
            Layout.fillWidth: true
            Layout.preferredWidth: section.width * 4 / 5
            Layout.fillHeight: true
            radius: SizeHelper.scaledWidth(3)
            color: section.controller.isInputBoxActive ? "white" : Qt.rgba(0.5, 0.5, 0.5, 0.25)

            TextField {
                id: field
                objectName: "inputWeightField"
                anchors.fill: parent
                anchors.margins: 4
                visible: section.controller.isInputFieldEditable
                horizontalAlignment: TextInput.AlignRight
                color: section.tint
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.6
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // A decimal number with at most two decimals and "." as the point.
                validator: RegularExpressionValidator { regularExpression: /^[0-9,]*(\.[0-9]{0,2})?$/ }
                background: null
                text: section.controller.weighingTextController.text
                onTextEdited: section.controller.weighingTextController.text = field.text
                onActiveFocusChanged: section.controller.onUserInputWeightFocusChanged(field.activeFocus)
            }
            Text {
                objectName: "inputStoredWeight"
                anchors.fill: parent
                anchors.rightMargin: 12
                visible: !section.controller.isInputFieldEditable
                text: section.controller.inputStoredWeighInText
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                color: section.tint
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.6
            }
        }
    }
}
