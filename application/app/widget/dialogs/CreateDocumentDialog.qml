pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A line of the document form, added or edited. Arguments (DocumentController::lineDialogArguments):
// "editMode", "saleSide", "note", "saleVat", "showVatType", the starting "name", "quantity", "unitPrice",
// "description", "vat", "isAsset", "expenseType"/"expenseTypeId", "expenseCategory"/"expenseProductId",
// the "costGroups" and the "categories". "บันทึก" answers the line's values (the price text as shown);
// only the close icon closes it without a line. The rules are DocumentLineRules'.
AppDialog {
    id: dialog
    readonly property var args: dialog.dialogArguments
    readonly property bool editMode: dialog.args.editMode === true
    readonly property bool saleSide: dialog.args.saleSide === true
    readonly property bool expenseKind: !dialog.saleSide
    property bool tried: false
    property string vatKey: dialog.args.vat ?? "0"
    property string expenseType: dialog.args.expenseType ?? ""
    property var expenseTypeId: dialog.args.expenseTypeId ?? null
    property string category: dialog.args.expenseCategory ?? ""
    property var categoryId: dialog.args.expenseProductId ?? null
    property bool asset: dialog.args.isAsset === true
    readonly property bool saveEnabled: DocumentLineRules.saveEnabled(name.text, quantity.text, price.text,
                                                                      dialog.saleSide, dialog.expenseType !== "", dialog.tried)
    dismissOnOutside: false
    dismissOnBack: true
    padding: 16
    width: Overlay.overlay ? Math.round(Overlay.overlay.width * 0.85) : 320
    height: Overlay.overlay ? Math.min(implicitHeight, Overlay.overlay.height - 32) : implicitHeight
    background: Rectangle {
        color: "white"
        radius: 12
    }

    function save() {
        dialog.tried = true
        if (!dialog.saveEnabled)
            return
        dialog.finish("ok", {
            quantity: quantity.text, name: name.text, expenseType: dialog.expenseType, expenseCategory: dialog.category,
            unitPrice: price.text, description: description.text, vat: dialog.args.showVatType === false ? "0" : dialog.vatKey,
            isAsset: dialog.asset, expenseProductId: dialog.categoryId, expenseTypeId: dialog.expenseTypeId
        })
    }

    component Title: RowLayout {
        id: title
        property string text
        property bool required: false
        spacing: 0
        Label { text: title.text; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
        Label { visible: title.required; text: " *"; color: ThemeConfig.documentRed; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
    }
    component Message: Label {
        Layout.fillWidth: true
        visible: text !== ""
        wrapMode: Text.Wrap
        color: ThemeConfig.documentRed
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 12
    }
    component Input: TextField {
        id: input
        property bool counted: false
        Layout.fillWidth: true
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        rightPadding: input.counted && input.enabled ? 48 : 12
        background: Rectangle {
            radius: 8
            color: input.enabled ? "white" : ThemeConfig.documentGrey
            border.color: ThemeConfig.fieldBorder
        }
        Label {
            visible: input.counted && input.enabled
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: input.text.length + "/30"
            color: ThemeConfig.grey500
            font.pixelSize: 11
        }
    }

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "lineDialogTitle"
                    Layout.fillWidth: true
                    text: dialog.editMode ? "แก้ไขรายการ" : "บันทึกรายการ"
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: 17
                }
                CloseIcon {
                    objectName: "lineDialogClose"
                    onClicked: dialog.finish("close", null)
                }
            }
            Title { text: dialog.saleSide ? "ชื่อ" : "รายละเอียด"; required: true }
            Input {
                id: name
                objectName: "lineName"
                counted: true
                text: dialog.args.name ?? ""
                enabled: !(dialog.editMode && dialog.args.note === true)
                onTextEdited: if (name.text.length > 30) { name.text = DocumentLineRules.cut(name.text); name.cursorPosition = name.text.length }
            }
            Message { text: DocumentLineRules.nameMessage(name.text, dialog.tried, dialog.saleSide) }
            Title { text: "จำนวน"; required: true }
            Input {
                id: quantity
                objectName: "lineQuantity"
                text: dialog.args.quantity ?? "1"
                enabled: !(dialog.editMode && dialog.args.saleVat === true)
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: RegularExpressionValidator { regularExpression: new RegExp(DocumentLineRules.amountPattern) }
            }
            Message { objectName: "lineQuantityMessage"; text: DocumentLineRules.quantityMessage(quantity.text, dialog.tried) }
            Title { text: "ราคาต่อหน่วย"; required: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Input {
                    id: price
                    objectName: "linePrice"
                    Layout.preferredWidth: 3
                    text: dialog.args.unitPrice ?? ""
                    enabled: !(dialog.editMode && dialog.args.saleVat === true)
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: {
                        const grouped = DocumentLineRules.groupPrice(price.text, price.previous)
                        price.previous = grouped
                        if (grouped !== price.text) { price.text = grouped; price.cursorPosition = grouped.length }
                    }
                    property string previous: price.text
                }
                ComboBox {
                    id: vat
                    objectName: "lineVat"
                    visible: dialog.args.showVatType !== false
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    enabled: !(dialog.editMode && dialog.args.note === true)
                    model: [{key: "0", name: "ไม่มี VAT"}, {key: "7", name: "VAT 7%"}]
                    textRole: "name"
                    valueRole: "key"
                    currentIndex: dialog.vatKey === "7" ? 1 : 0
                    font.family: ThemeConfig.fontFamily
                    onActivated: dialog.vatKey = vat.currentValue
                }
            }
            Message { text: DocumentLineRules.priceMessage(price.text, dialog.tried) }
            ColumnLayout {
                visible: dialog.expenseKind
                Layout.fillWidth: true
                spacing: 2
                Title { text: "ประเภทรายจ่าย"; required: true }
                ComboBox {
                    id: costType
                    objectName: "lineExpenseType"
                    Layout.fillWidth: true
                    font.family: ThemeConfig.fontFamily
                    // The groups flattened: a header row, then its entries.
                    readonly property var rows: {
                        const list = []
                        for (const g of (dialog.args.costGroups ?? [])) {
                            list.push({text: g.header, header: true, id: null})
                            for (const e of g.entries)
                                list.push({text: e.name, header: false, id: e.id})
                        }
                        return list
                    }
                    model: costType.rows
                    textRole: "text"
                    currentIndex: {
                        for (let i = 0; i < costType.rows.length; ++i)
                            if (!costType.rows[i].header && costType.rows[i].text === dialog.expenseType)
                                return i
                        return -1
                    }
                    displayText: costType.currentIndex < 0 ? "เลือกประเภทรายจ่าย" : costType.currentText
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        width: costType.width
                        enabled: !modelData.header
                        text: modelData.text
                        font.family: ThemeConfig.fontFamily
                        font.weight: modelData.header ? Font.Bold : Font.Normal
                        leftPadding: modelData.header ? 12 : 24
                    }
                    onActivated: (i) => {
                        dialog.expenseType = costType.rows[i].text
                        dialog.expenseTypeId = DocumentLineRules.costIdOf(dialog.args.costGroups ?? [], dialog.expenseType)
                    }
                }
                Message {
                    objectName: "lineExpenseTypeMessage"
                    text: dialog.tried && dialog.expenseType === "" ? "กรุณาเลือกประเภทรายจ่าย" : ""
                }
                Title { text: "ระบุรายจ่ายตามหมวดสินค้า" }
                ComboBox {
                    id: categoryBox
                    objectName: "lineCategory"
                    Layout.fillWidth: true
                    font.family: ThemeConfig.fontFamily
                    model: dialog.args.categories ?? []
                    textRole: "name"
                    currentIndex: {
                        const list = dialog.args.categories ?? []
                        for (let i = 0; i < list.length; ++i)
                            if (list[i].name === dialog.category)
                                return i
                        return -1
                    }
                    displayText: categoryBox.currentIndex < 0 ? "ทุกหมวดสินค้า" : categoryBox.currentText
                    onActivated: (i) => {
                        const list = dialog.args.categories ?? []
                        dialog.category = list[i].name
                        dialog.categoryId = list[i].id ?? 0
                    }
                }
            }
            Title { text: "คำอธิบายรายการ" }
            Input {
                id: description
                objectName: "lineDescription"
                counted: true
                text: dialog.args.description ?? ""
                onTextEdited: if (description.text.length > 30) { description.text = DocumentLineRules.cut(description.text); description.cursorPosition = description.text.length }
            }
            CheckBox {
                objectName: "lineAsset"
                visible: dialog.expenseKind
                enabled: !dialog.editMode
                checked: dialog.asset
                text: "บันทึกรายการนี้เป็นสินทรัพย์"
                font.family: ThemeConfig.fontFamily
                onToggled: dialog.asset = checked
            }
            Rectangle {
                objectName: "lineSave"
                Layout.fillWidth: true
                Layout.preferredHeight: 46
                radius: 23
                color: dialog.saveEnabled ? ThemeConfig.primary : ThemeConfig.documentGrey
                Label {
                    anchors.centerIn: parent
                    text: "บันทึก"
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.save()
                }
            }
        }
    }
}
