pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/document_manage": the one form of every document kind: the header fields, the lines with their
// summary, the evidence, the asset cards and the save button. The rules are the controller's (its form map).
ScreenPage {
    id: page
    required property DocumentController controller
    readonly property var form: page.controller.form
    readonly property real inset: page.landscape ? 24 : 16
    title: "จัดการเอกสาร"
    landscape: page.controller.landscape
    handlesBack: true
    loading: page.controller.loading
    onBackRequested: page.controller.backTapped()

    component SectionTitle: RowLayout {
        id: section
        property string text
        property bool required: false
        spacing: 0
        Label {
            text: section.text
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 15
        }
        Label {
            visible: section.required
            text: " *"
            color: ThemeConfig.documentRed
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 15
        }
    }

    component FormField: ColumnLayout {
        id: field
        property string label
        property bool required: false
        property string value
        property bool editable: false
        property bool tappable: false
        property bool greyed: !field.editable && !field.tappable
        property string message
        property string iconSource
        property alias input: input
        signal edited(string text)
        signal tapped()
        spacing: 2
        Layout.fillWidth: true
        SectionTitle { text: field.label; required: field.required }
        TextField {
            id: input
            Layout.fillWidth: true
            text: field.value
            readOnly: !field.editable
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
            rightPadding: field.iconSource !== "" ? 40 : 12
            background: Rectangle {
                radius: 8
                color: field.greyed ? ThemeConfig.documentGrey : "white"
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

    component SummaryRow: RowLayout {
        id: row
        property string label
        property string subTitle
        property string amount
        property bool highlight: false
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.label
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Label {
                visible: row.subTitle !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.subTitle
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 11
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }
        Rectangle {
            Layout.preferredWidth: page.landscape ? 130 : 96
            Layout.preferredHeight: 32
            radius: 6
            color: row.highlight ? ThemeConfig.documentGrey : ThemeConfig.documentBlue
            Label {
                anchors.fill: parent
                anchors.rightMargin: 8
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: row.amount
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }
        Label {
            text: "บาท"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
    }

    Flickable {
        id: scroller
        objectName: "documentManageScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomArea.top
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            x: page.inset
            y: 12
            width: scroller.width - 2 * page.inset
            spacing: 12

            // ---- the document form ----
            Rectangle {
                id: scanButton
                objectName: "documentScanButton"
                visible: page.form.showScanButton
                readonly property bool active: page.form.scanEnabled && !page.controller.loading
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                radius: 22
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ThemeConfig.primary }
                    GradientStop { position: 1; color: ThemeConfig.sellingPrimary }
                }
                ImagePicker {
                    id: scanPicker
                    onPicked: (path) => page.controller.scanPicture(path)
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/Vantora/assets/images/sparkle_ic.svg"
                        sourceSize.width: 20
                        sourceSize.height: 20
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "อ่านเอกสารด้วย AI"
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: 15
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: scanButton.active
                    onClicked: scanPicker.show()
                }
            }
            FormField {
                objectName: "documentTitleField"
                label: "ประเภทเอกสาร"
                value: page.controller.documentTitle
            }
            FormField {
                objectName: "documentDateField"
                label: "วันที่จ่าย"
                required: true
                tappable: true
                value: page.controller.documentDate
                iconSource: "qrc:/Vantora/assets/images/calendar_ic.svg"
                message: page.controller.documentDate === "" ? "กรุณาระบุวันที่จ่าย" : ""
                onTapped: page.controller.pickDate()
            }
            FormField {
                objectName: "documentNumberField"
                label: "เลขที่เอกสาร"
                required: true
                editable: page.form.numberEditable
                value: page.controller.documentNumber
                message: page.form.numberMessage
                onEdited: (text) => page.controller.setDocumentNumber(text)
            }
            FormField {
                objectName: "documentReferenceField"
                visible: page.form.showReference
                label: "เอกสารอ้างอิง"
                value: page.form.reference
            }
            FormField {
                objectName: "documentCounterpartyField"
                visible: page.form.showCounterparty
                label: page.form.counterpartyLabel
                required: true
                tappable: page.form.counterpartyPickable
                value: page.controller.customerName
                message: page.form.counterpartyMessage
                iconSource: "qrc:/Vantora/assets/images/search_icon.svg"
                onTapped: page.controller.pickCounterparty()
            }
            ColumnLayout {
                visible: page.form.showPriceType
                Layout.fillWidth: true
                spacing: 2
                SectionTitle { text: "ประเภทราคา" }
                ComboBox {
                    id: priceType
                    objectName: "documentPriceType"
                    Layout.fillWidth: true
                    enabled: page.form.priceTypeEditable
                    model: page.form.priceTypeChoices
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: priceType.indexOfValue(page.form.priceTypeShown)
                    font.family: ThemeConfig.fontFamily
                    onActivated: page.controller.setPriceType(priceType.currentValue)
                }
            }

            // ---- the lines ----
            SectionTitle { text: "รายการ" }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Item { Layout.preferredWidth: 24 }
                Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }
                Repeater {
                    model: ["จำนวน", "ราคา/หน่วย", "มูลค่าก่อนภาษี"]
                    delegate: Label {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        horizontalAlignment: Text.AlignRight
                        text: modelData
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                    }
                }
                Label {
                    opacity: 0
                    text: "บาท"
                    font.pixelSize: 13
                }
            }
            Repeater {
                model: page.form.lines
                delegate: SwipeDelegate {
                    id: lineRow
                    required property var modelData
                    required property int index
                    objectName: "documentLine" + index
                    Layout.fillWidth: true
                    padding: 6
                    swipe.enabled: page.form.swipeable
                    onClicked: page.controller.lineTapped(lineRow.index)
                    background: Rectangle { color: ThemeConfig.documentBlue; radius: 4 }
                    contentItem: RowLayout {
                        spacing: 4
                        Image {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            visible: lineRow.modelData.isAsset
                            source: "qrc:/Vantora/assets/images/document_asset_ic.svg"
                            sourceSize.width: 20
                            sourceSize.height: 20
                        }
                        Item { visible: !lineRow.modelData.isAsset; Layout.preferredWidth: 20 }
                        Repeater {
                            model: [lineRow.modelData.title, lineRow.modelData.quantity, lineRow.modelData.unitPrice, lineRow.modelData.value]
                            delegate: Label {
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                                text: modelData
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                            }
                        }
                        Label { text: "บาท"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 13 }
                    }
                    swipe.right: Row {
                        anchors.right: parent.right
                        height: parent.height
                        width: lineRow.width * 0.4
                        Button {
                            objectName: "documentLineEdit" + lineRow.index
                            width: parent.width / 2
                            height: parent.height
                            text: "แก้ไข"
                            background: Rectangle { color: ThemeConfig.green500 }
                            onClicked: { lineRow.swipe.close(); page.controller.openLineDialog(lineRow.index) }
                        }
                        Button {
                            objectName: "documentLineDelete" + lineRow.index
                            width: parent.width / 2
                            height: parent.height
                            text: "ลบ"
                            background: Rectangle { color: ThemeConfig.documentRed }
                            onClicked: { lineRow.swipe.close(); page.controller.confirmRemoveLine(lineRow.index) }
                        }
                    }
                }
            }
            Button {
                objectName: "documentAddLine"
                visible: page.form.showAddBand
                Layout.fillWidth: true
                text: "+ เพิ่มรายการ"
                flat: true
                font.family: ThemeConfig.fontFamily
                background: Rectangle { color: ThemeConfig.documentBlue; radius: 4 }
                onClicked: { page.forceActiveFocus(); page.controller.openLineDialog(-1) }
            }

            // ---- the summary ----
            ColumnLayout {
                objectName: "documentSummary"
                Layout.fillWidth: true
                spacing: 6
                SummaryRow {
                    visible: page.form.showVatBlock
                    label: page.form.beforeVatLabel
                    subTitle: page.form.beforeVatParts
                    amount: page.form.beforeVat
                }
                SummaryRow {
                    visible: page.form.showVatBlock && page.form.showReference
                    label: "มูลค่าตามเอกสารเดิม"
                    amount: page.form.referencedTotal
                }
                SummaryRow {
                    visible: page.form.showVatBlock && page.form.showReference
                    label: "มูลค่าที่ถูกต้อง"
                    amount: page.form.adjustedTotal
                }
                SummaryRow {
                    objectName: "documentVatRow"
                    visible: page.form.showVatBlock
                    label: page.form.vatLabel
                    amount: page.form.vat
                    highlight: true
                }
                SummaryRow {
                    objectName: "documentTotalRow"
                    visible: page.form.showTotalRows
                    label: "รวมเงินทั้งสิ้น"
                    amount: page.form.total
                }
                RowLayout {
                    visible: page.form.showTotalRows
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: "หัก ณ ที่จ่าย"
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    ComboBox {
                        id: withholding
                        objectName: "documentWithholdingChoice"
                        Layout.preferredWidth: page.landscape ? 110 : 92
                        model: page.form.withholdingChoices
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: withholding.indexOfValue(page.form.withholdingPercent)
                        font.family: ThemeConfig.fontFamily
                        onActivated: page.controller.chooseWithholding(withholding.currentValue)
                    }
                    Rectangle {
                        Layout.preferredWidth: page.landscape ? 130 : 96
                        Layout.preferredHeight: 32
                        radius: 6
                        color: page.form.withholdingTyped ? "white" : ThemeConfig.documentGrey
                        Label {
                            visible: !page.form.withholdingTyped
                            anchors.fill: parent
                            anchors.rightMargin: 8
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                            text: page.form.withholding
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                        }
                        TextInput {
                            id: typedWithholding
                            objectName: "documentWithholdingAmount"
                            visible: page.form.withholdingTyped
                            anchors.fill: parent
                            anchors.rightMargin: 8
                            horizontalAlignment: TextInput.AlignRight
                            verticalAlignment: TextInput.AlignVCenter
                            text: page.controller.withholdingTaxAmountText
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                            onTextEdited: {
                                const shown = page.controller.typeWithholding(typedWithholding.text)
                                if (shown !== typedWithholding.text) {
                                    typedWithholding.text = shown
                                    typedWithholding.cursorPosition = shown.length
                                }
                            }
                        }
                    }
                    Label { text: "บาท"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 14 }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    color: ThemeConfig.documentBlue
                    SummaryRow {
                        objectName: "documentNetRow"
                        anchors.fill: parent
                        anchors.rightMargin: 4
                        label: page.form.netLabel
                        amount: page.form.net
                        highlight: true
                    }
                }
            }

            // ---- the evidence ----
            SectionTitle {
                visible: page.form.showEvidence
                text: "สแกนเอกสารหลักฐาน"
                required: page.form.evidenceRequired
            }
            Rectangle {
                objectName: "documentEvidenceBox"
                visible: page.form.showEvidence
                Layout.fillWidth: true
                Layout.preferredHeight: 100
                radius: 8
                color: "white"
                border.color: ThemeConfig.fieldBorder
                ImagePicker {
                    id: evidencePicker
                    onPicked: (path) => page.controller.takeEvidencePicture(path)
                }
                Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    fillMode: Image.PreserveAspectFit
                    source: page.form.evidence !== "" ? page.form.evidence : "qrc:/Vantora/assets/images/scan_ic.svg"
                    sourceSize.height: 100
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: evidencePicker.show()
                }
            }
            Label {
                objectName: "documentScanWarning"
                visible: !page.form.scanRequirementMet
                text: "กรุณาสแกนเอกสาร"
                color: ThemeConfig.documentRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13
            }

            // ---- the asset cards ----
            Repeater {
                model: page.form.assets
                delegate: DocumentAssetCard {
                    required property var modelData
                    required property int index
                    objectName: "documentAsset" + index
                    Layout.fillWidth: true
                    card: modelData
                    cardIndex: index
                    controller: page.controller
                    usefulLifeOptions: page.form.usefulLifeOptions
                    pictureEnabled: page.form.pictureEnabled
                }
            }
            Button {
                objectName: "documentAddAsset"
                visible: page.form.showAddAsset
                Layout.fillWidth: true
                flat: true
                text: "+ เพิ่มรายการสินทรัพย์"
                font.family: ThemeConfig.fontFamily
                onClicked: { page.forceActiveFocus(); page.controller.addAssetCard() }
            }
        }
    }

    // ---- the bottom area ----
    ColumnLayout {
        id: bottomArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 4
        Repeater {
            model: [
                page.form.skipWarning ? "คำเตือน: การออก VAT ขาย ไม่อ้างอิงกับสินค้าจะทำให้คลังสินค้าผิดพลาด" : "",
                page.form.negativeWarning ? "มูลค่าติดลบ จะไม่สามารถบันทึกรายการได้" : "",
                page.form.assetTotalWarning ? "ราคาทุนของสินทรัพย์ต้องเท่ากับยอดรวมรายการสินทรัพย์" : ""
            ]
            delegate: Label {
                required property string modelData
                visible: modelData !== ""
                Layout.fillWidth: true
                Layout.leftMargin: page.inset
                Layout.rightMargin: page.inset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: modelData
                color: ThemeConfig.documentRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13
            }
        }
        Rectangle {
            objectName: "documentSave"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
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
                onClicked: { page.forceActiveFocus(); page.controller.saveTapped() }
            }
        }
    }
}
