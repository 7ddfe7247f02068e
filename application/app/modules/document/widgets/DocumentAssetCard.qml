pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One fixed asset of the document form: name, cost, useful life, salvage value and a picture. The card's
// texts and messages come from the controller's form map (`card`); each change goes back to it.
Rectangle {
    id: root
    required property DocumentController controller
    property var card: ({})
    property int cardIndex: 0
    property var usefulLifeOptions: []
    property bool pictureEnabled: true
    radius: 12
    color: ThemeConfig.documentBlue
    implicitHeight: column.implicitHeight + 24

    component CardField: ColumnLayout {
        id: field
        property string label
        property string value
        property string message
        property bool editable: true
        property var validator: null
        signal edited(string text)
        spacing: 2
        Layout.fillWidth: true
        RowLayout {
            spacing: 0
            Label { text: field.label; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
            Label { text: " *"; color: ThemeConfig.documentRed; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
        }
        TextField {
            id: input
            Layout.fillWidth: true
            text: field.value
            readOnly: !field.editable
            validator: field.validator
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
            background: Rectangle {
                radius: 8
                color: field.editable ? "white" : ThemeConfig.documentGrey
                border.color: field.message !== "" ? ThemeConfig.documentRed : ThemeConfig.fieldBorder
            }
            onTextEdited: field.edited(input.text)
        }
        Label {
            visible: field.message !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: field.message
            color: ThemeConfig.documentRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 12
        }
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Image {
                source: "qrc:/Vantora/assets/images/document_asset_ic.svg"
                sourceSize.width: 22
                sourceSize.height: 22
            }
            Label { text: "บันทึกสินทรัพย์"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.weight: Font.Medium; font.pixelSize: 15 }
            Item {
                objectName: "assetInfo" + root.cardIndex
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/Vantora/assets/images/info_ic.svg"
                    sourceSize.width: 18
                    sourceSize.height: 18
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.controller.showAssetInfo()
                }
            }
            Item { Layout.fillWidth: true }
            Label { text: "รายการที่ " + (root.card.number ?? ""); color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
        }
        CardField {
            objectName: "assetName" + root.cardIndex
            label: "ชื่อสินทรัพย์"
            value: root.card.name ?? ""
            message: root.card.nameMessage ?? ""
            onEdited: (text) => root.controller.setAssetName(root.cardIndex, text)
        }
        CardField {
            objectName: "assetPurchase" + root.cardIndex
            label: "ราคาทุนของสินทรัพย์"
            value: root.card.purchase ?? ""
            editable: root.card.purchaseEditable === true
            message: root.card.purchaseMessage ?? ""
            onEdited: (text) => root.controller.setAssetPurchaseValue(root.cardIndex, text)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 0
                Label { text: "อายุการใช้งาน (ปี)"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
                Label { text: " *"; color: ThemeConfig.documentRed; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
            }
            ComboBox {
                id: life
                objectName: "assetUsefulLife" + root.cardIndex
                Layout.fillWidth: true
                model: root.usefulLifeOptions
                currentIndex: root.usefulLifeOptions.indexOf(root.card.usefulLife ?? "")
                displayText: life.currentIndex < 0 ? "เลือกอายุการใช้งาน" : life.currentText
                font.family: ThemeConfig.fontFamily
                onActivated: (i) => root.controller.setAssetUsefulLife(root.cardIndex, root.usefulLifeOptions[i])
            }
            Label {
                visible: (root.card.usefulLifeMessage ?? "") !== ""
                text: root.card.usefulLifeMessage ?? ""
                color: ThemeConfig.documentRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12
            }
        }
        CardField {
            objectName: "assetSalvage" + root.cardIndex
            label: "มูลค่าซาก"
            value: root.card.salvage ?? ""
            message: root.card.salvageMessage ?? ""
            validator: RegularExpressionValidator { regularExpression: new RegExp(DocumentLineRules.amountPattern) }
            onEdited: (text) => root.controller.setAssetSalvageValue(root.cardIndex, text)
        }
        Label { text: "รูปภาพสินทรัพย์"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
        UploadImageButton {
            visible: (root.card.image ?? "") === ""
            Layout.fillWidth: true
            Layout.preferredHeight: 130
            onImagePicked: (path) => { if (root.pictureEnabled) root.controller.setAssetImage(root.cardIndex, path) }
        }
        Image {
            visible: (root.card.image ?? "") !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: 130
            fillMode: Image.PreserveAspectFit
            source: root.card.image ?? ""
            ImagePicker {
                id: replace
                onPicked: (path) => root.controller.setAssetImage(root.cardIndex, path)
            }
            MouseArea {
                anchors.fill: parent
                enabled: root.pictureEnabled
                onClicked: replace.show()
            }
        }
    }
}
