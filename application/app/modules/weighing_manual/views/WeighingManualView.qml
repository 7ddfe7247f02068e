pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/weighing-manual", portrait: the material with its price box, the deductions, and the hot-menu panel
// that the focus selects (the weight and its number pad, or the deduction tiles); the footer saves.
Page {
    id: page
    required property WeighingManualController controller
    readonly property bool productFocus: page.controller.focusAction === WeighingManualController.PRODUCT
    readonly property bool deductionFocus: page.controller.focusAction === WeighingManualController.DEDUCTWEIGHT
    readonly property bool packMode: !page.controller.isNumpadMode
    readonly property bool qcLocked: page.controller.isQcDeductionLocked

    background: Rectangle { color: ThemeConfig.pageBackground }

    header: ToolBar {
        height: 56
        background: Rectangle { color: page.controller.primaryColor }
        MRVBackButton {
            objectName: "backButton"
            replaceDefault: true
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: page.controller.tapBack()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 112)
            elide: Text.ElideRight
            text: page.controller.titleText
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Rectangle {
            objectName: "offlineStrip"
            visible: page.controller.isOfflineMode
            width: top.width
            height: 28
            color: ThemeConfig.alertRed
            Text {
                anchors.centerIn: parent
                text: Localizations.local.txtTruckOfflineBanner
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }

        // The material: its tile, its name and the price box.
        Row {
            id: productRow
            objectName: "productSection"
            visible: page.controller.hasProduct
            x: 12
            width: top.width - 24
            height: 64
            spacing: 8
            Item {
                width: 64
                height: 64
                ProductTextTile {
                    anchors.fill: parent
                    name: page.controller.productTile[0]
                    categoryId: page.controller.productTile[1]
                    materialId: page.controller.productTile[2]
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    radius: 8
                    border.width: 2
                    border.color: page.productFocus ? ThemeConfig.highlight : "transparent"
                }
            }
            Rectangle {
                objectName: "productNameField"
                width: productRow.width - 64 - priceBox.width - 2 * productRow.spacing
                height: 48
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: "white"
                border.color: page.productFocus ? ThemeConfig.highlight : ThemeConfig.outlineGrey
                Text {
                    anchors.fill: parent
                    anchors.margins: 8
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: page.controller.productName.length > 0 ? page.controller.productName
                                                                 : Localizations.local.txtWeighingManualProductHint
                    color: page.controller.productName.length > 0 ? ThemeConfig.textColor : ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.setFocusAction(WeighingManualController.PRODUCT)
                }
            }
            Rectangle {
                id: priceBox
                objectName: "priceBox"
                width: 92
                height: 56
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: page.controller.isPriceBoxGrey ? ThemeConfig.inactiveFill : "white"
                border.color: ThemeConfig.outlineGrey
                Column {
                    anchors.centerIn: parent
                    Text {
                        objectName: "pricePerUnit"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: page.controller.pricePerUnitText
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 18
                        font.weight: Font.Medium
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Localizations.local.txtBaht + "/" + page.controller.unitShortText
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                }
                LockIcon {
                    objectName: "priceLock"
                    visible: page.controller.priceIcon === "lock"
                    color: ThemeConfig.grey600
                    x: priceBox.width - width - 2
                    y: 2
                    width: 14
                    height: 14
                }
                // The pencil: a slanted stroke with its tip.
                Rectangle {
                    objectName: "pricePencil"
                    visible: page.controller.priceIcon === "pencil"
                    x: priceBox.width - 14
                    y: 3
                    width: 3
                    height: 12
                    radius: 1
                    rotation: 45
                    color: ThemeConfig.grey600
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !page.controller.isOfflineMode
                    onClicked: page.controller.tapPriceBox()
                }
            }
        }

        // The deductions: the icon, the field with its text and its clear icon.
        Row {
            id: deductionRow
            objectName: "deductionSection"
            x: 12
            width: top.width - 24
            height: 48
            spacing: 8
            Rectangle {
                width: 40
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                border.width: 2
                border.color: page.deductionFocus ? ThemeConfig.highlight : ThemeConfig.outlineGrey
                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize.width: 48
                    sourceSize.height: 48
                    source: "qrc:/Vantora/assets/images/deduction_icon.svg"
                }
            }
            Rectangle {
                objectName: "deductionField"
                width: deductionRow.width - 40 - deductionRow.spacing - (qcFlag.visible ? qcFlag.width + deductionRow.spacing : 0)
                opacity: page.qcLocked ? 0.6 : 1
                height: 44
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: "white"
                border.color: page.deductionFocus ? ThemeConfig.highlight : ThemeConfig.outlineGrey
                // Decided by QC: the section takes no tap and shows the stored deduction's name.
                MouseArea {
                    anchors.fill: parent
                    enabled: !page.qcLocked
                    onClicked: page.controller.setFocusAction(WeighingManualController.DEDUCTWEIGHT)
                }
                Text {
                    anchors.left: parent.left
                    anchors.right: clear.left
                    anchors.margins: 8
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: page.controller.deductionText.length > 0 ? page.controller.deductionText
                          : page.qcLocked && page.controller.qcDeductName.length > 0 ? page.controller.qcDeductName
                          : Localizations.local.txtWeighingManualDeductionHint
                    color: page.controller.deductionText.length > 0 ? ThemeConfig.textColor : ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                AbstractButton {
                    id: clear
                    objectName: "clearDeductions"
                    visible: page.controller.deductionCount > 0
                    width: 36
                    height: 36
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: if (!page.qcLocked) page.controller.clearDeductions()
                    contentItem: Text {
                        text: "×"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: ThemeConfig.grey600
                        font.pixelSize: 14
                    }
                    background: Item {}
                }
            }
            // The QC flag: its tap never moves the focus.
            Rectangle {
                id: qcFlag
                objectName: "qcFlag"
                visible: page.controller.isQcFlagShown
                width: 44
                height: 44
                radius: 8
                anchors.verticalCenter: parent.verticalCenter
                color: page.controller.isQcFlagBoxGrey ? ThemeConfig.grey300 : "white"
                border.color: ThemeConfig.outlineGrey
                Image {
                    objectName: "qcFlagImage"
                    anchors.centerIn: parent
                    height: 18
                    width: 18
                    sourceSize.height: 36
                    sourceSize.width: 36
                    source: "qrc:/Vantora/assets/images/" + page.controller.qcFlagImage
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapQcFlag()
                }
            }
        }

        AbstractButton {
            id: detailLink
            objectName: "deductionDetailLink"
            visible: page.controller.deductionCount > 0
            x: 12
            width: implicitContentWidth + 8
            height: 32
            onClicked: detailPopup.open()
            contentItem: Text {
                text: Localizations.local.txtWeighingManualDeductionDetail
                verticalAlignment: Text.AlignVCenter
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
                font.underline: true
            }
            background: Item {}
        }

        // The main camera while photos are taken at weighing: the weighing screen's camera box, bound to
        // the page's own camera object.
        CameraConnectionBox {
            objectName: "cameraBox"
            x: (top.width - width) / 2
            width: Math.min(top.width - 24, 240)
            visible: page.controller.cameras.isCameraEnabledOnWeigh
            connectionStateTool: page.controller.cameras.cameraConnectionStatus === "Connected"
            isCameraConnected: page.controller.cameras.cameraConnectionStatus === "Connected"
            isConnecting: page.controller.cameras.isCameraConnecting
            isDeviceCamera: page.controller.cameras.isDeviceCameraSource
            hasCameraController: page.controller.cameras.hasCameraController
            controllerInitialized: page.controller.cameras.isCameraInitialized
            cameraPreview: page.controller.cameras.cameraPreview
            rtspPlayer: page.controller.cameras.rtspPlayer
            savedImage: page.controller.cameras.cameraSavedImage
            isEditingSavedItem: !page.controller.cameras.useCameraInput
            isWaitingForWeight: page.controller.cameras.isMainCameraParked
            onTapped: page.controller.cameras.reconnectCameras()
        }
    }

    // The hot-menu panel: grey while an edited line's keypad is inert.
    Rectangle {
        id: panel
        objectName: "hotMenuPanel"
        anchors.top: top.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: page.controller.isEditMode && page.productFocus ? ThemeConfig.inactiveFill : ThemeConfig.hotMenuFill

        Column {
            id: weighing
            visible: page.productFocus
            x: 12
            y: 8
            width: panel.width - 24
            spacing: 4
            Row {
                width: weighing.width
                spacing: 8
                Text {
                    id: quantityTitle
                    text: page.packMode ? Localizations.local.txtWeighingManualPackTotal : Localizations.local.txtWeighingManualQuantity
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Text {
                    objectName: "totalPriceByWeight"
                    width: weighing.width - quantityTitle.width - 8
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    text: page.controller.totalPriceByWeight
                    color: ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 12
                }
            }
            Row {
                width: weighing.width
                spacing: 8
                Text {
                    objectName: "weightDisplay"
                    width: weighing.width - unit.width - 8
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 16
                    text: page.packMode ? page.controller.packs.packTotalWeight
                          : page.controller.weightDisplayText.length > 0 ? page.controller.weightDisplayText : "0"
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 34
                    font.weight: Font.Medium
                }
                Text {
                    id: unit
                    anchors.bottom: parent.bottom
                    text: page.controller.unitText
                    color: ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
            }
        }

        Grid {
            id: pad
            objectName: "numberPad"
            visible: page.productFocus && !page.packMode
            anchors.top: weighing.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            columns: 3
            spacing: 1
            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"]
                delegate: Rectangle {
                    id: key
                    required property string modelData
                    objectName: "key_" + (key.modelData === "⌫" ? "delete" : key.modelData)
                    width: (pad.width - 2) / 3
                    height: (pad.height - 3) / 4
                    color: page.controller.isEditMode ? ThemeConfig.inactiveFill : "white"
                    Text {
                        anchors.centerIn: parent
                        text: key.modelData
                        color: page.controller.isEditMode ? ThemeConfig.grey600 : ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 26
                    }
                    // A key acts as the finger goes down.
                    MouseArea {
                        anchors.fill: parent
                        enabled: !page.controller.isEditMode
                        onPressed: key.modelData === "⌫" ? page.controller.deleteLast()
                                                         : page.controller.appendNumber(key.modelData)
                    }
                }
            }
        }

        // The pack list of a sale: nothing while loading, the packs, or that there are none.
        ListView {
            id: packList
            objectName: "packList"
            visible: page.productFocus && page.packMode && !page.controller.packs.isPackLoading && page.controller.packs.hasPacks
            anchors.top: weighing.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 6
            clip: true
            model: page.controller.packs.rows
            delegate: Rectangle {
                id: packRow
                required property int index
                required property string dateText
                required property string iconPath
                required property string volumeText
                required property string remark
                required property string image
                required property bool checked
                required property bool pending
                readonly property color ink: packRow.pending ? ThemeConfig.grey600 : ThemeConfig.textColor
                objectName: "packRow_" + packRow.index
                width: packList.width
                height: 60
                radius: 8
                color: packRow.pending ? ThemeConfig.inactiveFill : "white"
                border.color: ThemeConfig.outlineGrey
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.packs.tapPack(packRow.index)
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 8
                    Text {
                        text: packRow.dateText
                        color: packRow.ink
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                    Image {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        sourceSize.width: 48
                        sourceSize.height: 48
                        source: packRow.iconPath
                        opacity: packRow.pending ? 0.5 : 1
                    }
                    Column {
                        Layout.fillWidth: true
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: packRow.volumeText
                            color: packRow.ink
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                        }
                        Text {
                            width: parent.width
                            visible: packRow.remark.length > 0
                            elide: Text.ElideRight
                            text: packRow.remark
                            color: ThemeConfig.grey600
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 12
                        }
                    }
                    Rectangle {
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        radius: 6
                        clip: true
                        color: ThemeConfig.grey300
                        Image {
                            id: packPhoto
                            anchors.fill: parent
                            fillMode: Image.PreserveAspectCrop
                            opacity: packRow.pending ? 0.5 : 1
                            source: packRow.image.length === 0 || packPhoto.status === Image.Error
                                    ? "qrc:/Vantora/assets/images/no_img_ic.svg" : packRow.image
                        }
                    }
                    Rectangle {
                        objectName: "packTick_" + packRow.index
                        Layout.preferredWidth: 26
                        Layout.preferredHeight: 26
                        radius: 4
                        border.width: 2
                        border.color: packRow.pending ? ThemeConfig.grey500 : ThemeConfig.primary
                        color: !packRow.checked ? "white" : packRow.pending ? ThemeConfig.grey500 : ThemeConfig.primary
                        Text {
                            anchors.centerIn: parent
                            visible: packRow.checked
                            text: "\u2713"
                            color: "white"
                            font.pixelSize: 18
                            font.bold: true
                        }
                    }
                }
            }
        }
        Text {
            objectName: "packEmpty"
            visible: page.productFocus && page.packMode && !page.controller.packs.isPackLoading && !page.controller.packs.hasPacks
            anchors.top: weighing.bottom
            anchors.topMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localizations.local.txtPackPageEmpty
            color: ThemeConfig.grey600
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: page.controller.packs.isPackLoading
            running: visible
        }

        GridView {
            id: tiles
            objectName: "deductionTiles"
            visible: page.deductionFocus
            anchors.fill: parent
            anchors.margins: 12
            clip: true
            cellWidth: width / 4
            cellHeight: 96
            model: page.controller.deductionTiles
            delegate: Item {
                id: tile
                required property var modelData
                required property int index
                objectName: "deductionTile_" + tile.index
                width: tiles.cellWidth
                height: tiles.cellHeight
                Rectangle {
                    id: circle
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    width: 48
                    height: 48
                    radius: 24
                    color: "white"
                    border.color: page.controller.primaryColor
                    Text {
                        anchors.centerIn: parent
                        text: tile.modelData.type === "PERCENT" ? "%" : (tile.modelData.type === "VOLUME" ? "−" : "+")
                        color: page.controller.primaryColor
                        font.pixelSize: 20
                    }
                }
                Rectangle {
                    visible: tile.modelData.count > 0
                    property string overlapReason: "the count badge sits on the tile's icon"
                    x: circle.x + circle.width - 14
                    y: 0
                    width: 20
                    height: 20
                    radius: 10
                    color: page.controller.primaryColor
                    Text {
                        anchors.centerIn: parent
                        text: tile.modelData.count
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 11
                    }
                }
                Text {
                    anchors.top: circle.bottom
                    anchors.topMargin: 4
                    width: tile.width - 4
                    x: 2
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    text: tile.modelData.name
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 12
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapDeductionTile(tile.index)
                }
            }
        }
    }

    footer: Rectangle {
        height: 64
        color: "white"
        Row {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 2
            Button {
                id: save
                objectName: page.productFocus ? "saveButton" : "focusBackButton"
                width: parent.width - (plus.visible ? plus.width + 2 : 0) - (packSwitch.visible ? packSwitch.width + 2 : 0)
                height: parent.height
                enabled: !page.productFocus || page.controller.isSaveButtonEnabled
                text: page.productFocus ? page.controller.saveButtonText : Localizations.local.txtWeighingManualBack
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
                onClicked: page.productFocus ? page.controller.tapSave()
                                             : page.controller.setFocusAction(WeighingManualController.PRODUCT)
                background: Rectangle {
                    radius: 8
                    color: save.enabled ? page.controller.primaryColor : ThemeConfig.disabled
                }
                contentItem: Label {
                    text: save.text
                    font: save.font
                    color: "white"
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: plus
                objectName: "plusKey"
                visible: page.productFocus && !page.controller.isEditMode && page.controller.isNumpadMode
                width: 64
                height: parent.height
                text: "+"
                padding: 0
                font.pixelSize: 24
                onClicked: page.controller.appendNumber("+")
                background: Rectangle {
                    radius: 8
                    color: page.controller.primaryColor
                }
                contentItem: Label {
                    text: plus.text
                    font: plus.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            // Packs or the keypad; each switch starts the weight again.
            AbstractButton {
                id: packSwitch
                objectName: "packSwitch"
                visible: page.productFocus && page.controller.isPackSwitchShown
                width: 64
                height: parent.height
                onClicked: page.controller.togglePackMode()
                background: Rectangle {
                    radius: 8
                    color: page.controller.primaryColor
                }
                contentItem: Item {
                    Image {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        sourceSize.width: 56
                        sourceSize.height: 56
                        source: page.packMode ? "qrc:/Vantora/assets/images/numpad_icon.svg"
                                              : "qrc:/Vantora/assets/images/inventory_sale_ic.svg"
                    }
                }
            }
        }
    }

    // The deduction detail: the weighed weight, each deduction's part and the net weight.
    Popup {
        id: detailPopup
        objectName: "deductionDetailPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: page.width - 48
        modal: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        readonly property var detail: detailPopup.opened ? page.controller.deductionDetail() : ({})
        background: Rectangle { radius: 12; color: "white" }
        Column {
            objectName: "deductionDetailContent"
            width: detailPopup.availableWidth
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Localizations.local.txtWeighingManualDeductionDetail
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 18
                font.weight: Font.Medium
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Localizations.local.txtWeighingManualWeighed + "  " + (detailPopup.detail.weighed || "")
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Repeater {
                model: detailPopup.detail.rows || []
                delegate: Item {
                    id: row
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: 22
                    Text {
                        width: row.width / 2
                        elide: Text.ElideRight
                        text: row.modelData.name
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Text {
                        x: row.width / 2
                        width: row.width / 2
                        horizontalAlignment: Text.AlignRight
                        text: row.modelData.amount
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Localizations.local.txtWeighingManualNet + " " + (detailPopup.detail.net || "")
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
                font.weight: Font.Medium
            }
        }
    }
}
