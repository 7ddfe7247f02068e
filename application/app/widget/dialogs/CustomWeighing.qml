pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The custom deduction. Arguments: "presets" (the short deduction texts), "unit", "landscape",
// "description" and "amount" (the texts to start from). "บันทึก" answers {description, amount}; the close
// icon answers nothing. Neither a tap outside nor Escape closes it.
AppDialog {
    id: deduction
    readonly property bool compact: deduction.landscape
    readonly property real textScale: deduction.compact ? 0.5 : 1
    dismissOnOutside: false
    dismissOnBack: false

    ColumnLayout {
        width: parent.width
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.preferredWidth: close.width }
            Label {
                objectName: "deductionTitle"
                Layout.fillWidth: true
                text: Localizations.local.txtCustomDeductionTitle
                horizontalAlignment: Text.AlignHCenter
                color: "#324C7B"
                font.family: "K2D"
                font.weight: Font.Medium
                font.pixelSize: 16 * 1.6 * deduction.textScale
            }
            CloseIcon {
                id: close
                objectName: "dialogClose"
                onClicked: deduction.dismiss("close")
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: deduction.dialogArguments.presets ?? []
                delegate: AbstractButton {
                    id: chip
                    required property string modelData
                    required property int index
                    objectName: "deductionChip" + chip.index
                    implicitWidth: chip.implicitContentWidth + 24
                    implicitHeight: chip.implicitContentHeight + 10
                    background: Rectangle { radius: 24; color: "#DEEAFF" }
                    contentItem: Text {
                        text: chip.modelData
                        color: "#324C7B"
                        font.family: "K2D"
                        font.pixelSize: Math.max(10, 11 * 1.6 * deduction.textScale)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        description.text = KitRules.appendChip(description.text, chip.modelData)
                        description.cursorToEnd()
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: Localizations.local.txtCustomDeductionDetail
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 12 * 1.6 * deduction.textScale
            }
            XTextFormField {
                id: description
                objectName: "deductionDescription"
                Layout.preferredWidth: 2
                Layout.fillWidth: true
                borderRadius: 12
                text: deduction.dialogArguments.description ?? ""
                clearable: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: Localizations.local.txtCustomDeductionAmount(deduction.dialogArguments.unit ?? "")
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 12 * 1.6 * deduction.textScale
            }
            XTextFormField {
                id: amount
                objectName: "deductionAmount"
                Layout.preferredWidth: 2
                Layout.fillWidth: true
                inputType: InputRules.Number
                borderRadius: 12
                decimal: true
                maxLength: 5
                showCursor: false
                text: deduction.dialogArguments.amount ?? ""
            }
        }
        AppRoundButton {
            objectName: "deductionSave"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 140
            text: Localizations.local.txtSaveThai
            onClicked: deduction.finish("ok", {description: description.text, amount: amount.text})
        }
    }
}
