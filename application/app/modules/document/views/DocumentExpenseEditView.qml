pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/document_expense_edit": a stored expense document's header, its lines (removed by a swipe), the totals
// and the evidence; Save is grey until something changes. The rules are the controller's (its editForm map).
ScreenPage {
    id: page
    required property DocumentController controller
    readonly property var form: page.controller.editForm
    readonly property real inset: page.landscape ? 24 : 16
    title: page.form.title ?? ""
    landscape: page.controller.landscape
    handlesBack: true
    loading: page.controller.loading
    onBackRequested: page.controller.editBack()

    component EditField: ColumnLayout {
        id: field
        property string label
        property bool required: false
        property string value
        property bool editable: false
        property bool tappable: false
        property string message
        property string iconSource
        signal edited(string text)
        signal tapped()
        spacing: 2
        Layout.fillWidth: true
        RowLayout {
            spacing: 0
            Label { text: field.label; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.weight: Font.Medium; font.pixelSize: 15 }
            Label { visible: field.required; text: " *"; color: ThemeConfig.documentRed; font.family: ThemeConfig.fontFamily; font.pixelSize: 15 }
        }
        TextField {
            id: input
            objectName: field.objectName + "Input"
            Layout.fillWidth: true
            text: field.value
            readOnly: !field.editable
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
            rightPadding: field.iconSource !== "" ? 40 : 12
            background: Rectangle {
                radius: 8
                color: !field.editable && !field.tappable ? ThemeConfig.documentGrey : "white"
                border.color: field.message !== "" ? ThemeConfig.documentRed : ThemeConfig.fieldBorder
            }
            onTextEdited: field.edited(input.text)
            Image {
                visible: field.iconSource !== ""
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                source: field.iconSource
                sourceSize.width: 20
                sourceSize.height: 20
            }
            MouseArea {
                anchors.fill: parent
                enabled: !field.editable
                onClicked: field.tapped()
            }
        }
        Label {
            visible: field.message !== ""
            text: field.message
            color: ThemeConfig.documentRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 12
        }
    }

    Flickable {
        id: scroll
        objectName: "editScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: saveButton.top
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * page.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: content
            x: page.inset
            y: page.inset
            width: scroll.width - 2 * page.inset
            spacing: 10
            GridLayout {
                Layout.fillWidth: true
                columns: page.landscape ? 2 : 1
                columnSpacing: 16
                rowSpacing: 8
                EditField {
                    objectName: "editKind"
                    label: "ประเภทเอกสาร"
                    value: page.form.kind ?? ""
                }
                EditField {
                    objectName: "editDate"
                    label: "วันที่จ่าย"
                    value: page.form.date ?? ""
                    iconSource: "qrc:/Vantora/assets/images/calendar_ic.svg"
                }
                EditField {
                    objectName: "editNumber"
                    label: "เลขที่เอกสาร"
                    required: true
                    value: page.form.number ?? ""
                    editable: page.form.numberEditable === true
                    message: page.form.numberMessage ?? ""
                    onEdited: (text) => page.controller.editNumber(text)
                }
                EditField {
                    objectName: "editSeller"
                    visible: page.form.showSeller === true
                    label: "ผู้ขาย"
                    required: true
                    value: page.form.seller ?? ""
                    tappable: true
                    message: page.form.sellerMessage ?? ""
                    iconSource: "qrc:/Vantora/assets/images/search_primary_ic.svg"
                    onTapped: page.controller.editPickSeller()
                }
                ColumnLayout {
                    visible: page.form.showPriceType === true
                    Layout.fillWidth: true
                    spacing: 2
                    Label { text: "ประเภทราคา"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.weight: Font.Medium; font.pixelSize: 15 }
                    ComboBox {
                        id: priceType
                        objectName: "editPriceType"
                        Layout.fillWidth: true
                        model: page.form.priceTypeLabels ?? []
                        currentIndex: page.form.priceType ?? 0
                        font.family: ThemeConfig.fontFamily
                        onActivated: (index) => page.controller.editPriceType(index)
                    }
                }
            }
            DocumentLineTable {
                Layout.fillWidth: true
                Layout.topMargin: 6
                lines: page.form.lines ?? []
                swipeable: true
                onRemoveTapped: (index) => page.controller.editRemoveLine(index)
            }
            DocumentSumRow {
                objectName: "editSum_beforeVat"
                visible: page.form.showVatRows === true
                label: "รวมมูลค่าก่อน VAT"
                subTitle: page.form.beforeVatParts ?? ""
                amount: page.form.beforeVat ?? ""
                boxWidth: page.landscape ? 150 : 110
            }
            DocumentSumRow {
                objectName: "editSum_vat"
                visible: page.form.showVatRows === true
                label: "VAT"
                amount: page.form.vat ?? ""
                highlight: true
                boxWidth: page.landscape ? 150 : 110
            }
            DocumentSumRow {
                objectName: "editSum_total"
                visible: page.form.showTotalRows === true
                label: "รวมเงินทั้งสิ้น"
                amount: page.form.total ?? ""
                boxWidth: page.landscape ? 150 : 110
            }
            RowLayout {
                visible: page.form.showTotalRows === true
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: "หัก ณ ที่จ่าย"
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                ComboBox {
                    id: withholding
                    objectName: "editWithholdingChoice"
                    Layout.preferredWidth: page.landscape ? 120 : 96
                    model: page.form.withholdingChoices ?? []
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: withholding.indexOfValue(page.form.withholdingPercent)
                    font.family: ThemeConfig.fontFamily
                    onActivated: page.controller.editWithholding(withholding.currentValue)
                }
                Rectangle {
                    Layout.preferredWidth: page.landscape ? 150 : 110
                    Layout.preferredHeight: 32
                    radius: 6
                    color: page.form.withholdingTyped ? "white" : ThemeConfig.documentGrey
                    border.color: page.form.withholdingTyped ? ThemeConfig.fieldBorder : "transparent"
                    Label {
                        visible: !page.form.withholdingTyped
                        anchors.fill: parent
                        anchors.rightMargin: 8
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: page.form.withholding ?? ""
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    TextInput {
                        id: typed
                        objectName: "editWithholdingAmount"
                        visible: page.form.withholdingTyped === true
                        anchors.fill: parent
                        anchors.rightMargin: 8
                        horizontalAlignment: TextInput.AlignRight
                        verticalAlignment: TextInput.AlignVCenter
                        text: page.form.withholdingText ?? ""
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                        onTextEdited: {
                            const shown = page.controller.editTypedWithholding(typed.text)
                            if (shown !== typed.text) {
                                typed.text = shown
                                typed.cursorPosition = shown.length
                            }
                        }
                    }
                }
                Label { text: "บาท"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
            }
            DocumentSumRow {
                objectName: "editSum_net"
                label: "เงินสุทธิ"
                amount: page.form.net ?? ""
                highlight: true
                net: true
                boxWidth: page.landscape ? 150 : 110
            }
            Label {
                text: "สแกนเอกสารหลักฐาน"
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.weight: Font.Medium
                font.pixelSize: 15
            }
            Rectangle {
                objectName: "editEvidenceBox"
                Layout.fillWidth: true
                Layout.preferredHeight: 100
                radius: 8
                color: "white"
                border.color: ThemeConfig.fieldBorder
                ImagePicker {
                    id: evidencePicker
                    onPicked: (path) => page.controller.editEvidence(path)
                }
                Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    source: (page.form.evidence ?? "") === "" ? "qrc:/Vantora/assets/images/scan_ic.svg"
                            : page.form.evidence.startsWith("http") ? "image://network/" + encodeURIComponent(page.form.evidence)
                            : page.form.evidence
                    sourceSize.height: 100
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: evidencePicker.show()
                }
            }
        }
    }
    Rectangle {
        id: saveButton
        objectName: "editSave"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 52
        color: page.form.canSave ? ThemeConfig.primary : ThemeConfig.documentGrey
        Label {
            anchors.centerIn: parent
            text: "บันทึก"
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 17
        }
        MouseArea {
            anchors.fill: parent
            enabled: page.form.canSave === true
            onClicked: { page.forceActiveFocus(); page.controller.editSave() }
        }
    }
}
