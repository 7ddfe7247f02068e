pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantora

// The deduction pop-up of one bill line: the weigh-in photo, the weight, each deduction, the net weight,
// the price per unit and the amount. A tap outside closes it.
Popup {
    id: popup
    required property WeighingManualProductSearchController controller
    property var detail: ({})

    function showLine(index: int) {
        popup.detail = popup.controller.deductionDetail(index)
        popup.open()
    }

    parent: Overlay.overlay
    width: (parent ? parent.width : 360) - 32
    x: 16
    y: parent ? Math.max(16, (parent.height - height) / 2) : 16
    height: body.implicitHeight + 32
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: ThemeConfig.scrim54 }
    background: Rectangle { color: "white"; radius: 12 }

    component ValueRow: Item {
        id: valueRow
        property string label
        property string value
        property string unit
        property bool strong: false
        width: body.width
        height: 26
        Text {
            anchors.left: parent.left
            anchors.right: valueText.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: valueRow.label
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
            font.bold: valueRow.strong
        }
        Text {
            id: valueText
            anchors.right: unitText.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 110
            horizontalAlignment: Text.AlignRight
            text: valueRow.value
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
            font.bold: valueRow.strong
            font.underline: valueRow.strong
        }
        Text {
            id: unitText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            text: valueRow.unit
            color: ThemeConfig.grey700
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 13
        }
    }

    Column {
        id: body
        x: 16
        y: 16
        width: popup.width - 32
        spacing: 6
        Text {
            objectName: "deductionTitle"
            width: body.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: popup.detail.title ?? ""
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 17
            font.weight: Font.Medium
        }
        Image {
            visible: (popup.detail.photo ?? "").length > 0 && status === Image.Ready
            width: body.width
            height: visible ? 120 : 0
            fillMode: Image.PreserveAspectFit
            source: popup.detail.photo ?? ""
        }
        ValueRow {
            label: Localizations.local.txtWeighingManualWeighed
            value: popup.detail.weighedText ?? ""
            unit: Localizations.local.txtWeighingManualDetailKg
        }
        Repeater {
            model: popup.detail.rows ?? []
            delegate: ValueRow {
                required property var modelData
                label: (modelData.label.length > 0 ? modelData.label + " " : "    ") + modelData.name
                value: modelData.valueText
                unit: Localizations.local.txtWeighingManualDetailKg
            }
        }
        ValueRow {
            label: Localizations.local.txtWeighingManualDetailNet
            value: popup.detail.netText ?? ""
            unit: Localizations.local.txtWeighingManualDetailKg
        }
        ValueRow {
            label: Localizations.local.txtWeighingManualDetailPrice
            value: popup.detail.priceText ?? ""
        }
        ValueRow {
            objectName: "deductionAmount"
            label: Localizations.local.txtWeighingManualDetailAmount
            value: popup.detail.amountText ?? ""
            unit: Localizations.local.txtWeighingManualDetailBaht
            strong: true
        }
    }
}
