pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantora

// "/weighing-manual-product-search", portrait: the app bar in the bill's colour, the offline strip, the
// customer row (buy/sell switch, customer, truck when selling), the search with the popular/all switch,
// and per category a bar and a four-column grid of material tiles with their line counts. In the
// landscape layout the same bar above the landscape body, which enters the items in place.
Page {
    id: page
    required property WeighingManualProductSearchController controller
    // The route's weighing side, which the landscape body works on.
    property WeighingManualProductSearchLandscapeController weighingManualProductSearchLandscapeController: null
    readonly property bool landscape: page.controller.isLandscapeLayout
                                      && page.weighingManualProductSearchLandscapeController !== null
    readonly property bool imageView: page.controller.isProductImageIconEnabled
    // The back key asks the controller, as the bar's back button does (the exit question of a bill with lines).
    readonly property bool handlesBack: true
    signal backRequested()
    onBackRequested: page.controller.tapBack()

    background: Rectangle { color: ThemeConfig.pageBackground }

    // The bill's footer: nothing for a bill without lines.
    footer: Item {
        objectName: "manualFooter"
        visible: !page.landscape && page.controller.itemCount > 0
        height: visible ? 60 : 0
        Row {
            anchors.fill: parent
            Rectangle {
                objectName: "viewItemsButton"
                width: parent.width / 2
                height: parent.height
                color: page.controller.primaryColor
                Text {
                    anchors.centerIn: parent
                    text: Localizations.local.txtWeighingManualViewItems + " (" + page.controller.itemCount + ")"
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapViewLines()
                }
            }
            // Stays pressable while the bill is saved: the save itself refuses a second run.
            Rectangle {
                objectName: "issueBillButton"
                width: parent.width / 2
                height: parent.height
                color: ThemeConfig.green800
                Text {
                    anchors.centerIn: parent
                    visible: !page.controller.isSavingBill
                    text: Localizations.local.txtSummaryTitle + " (" + page.controller.itemCount + ")"
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
                BouncingDots {
                    anchors.centerIn: parent
                    visible: page.controller.isSavingBill
                    running: visible
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapIssueBill()
                }
            }
        }
    }

    ManualBillLineSheet {
        id: lineSheet
        objectName: "lineSheet"
        controller: page.controller
        onLineTapped: (index) => deductionPopup.showLine(index)
    }

    ManualDeductionPopup {
        id: deductionPopup
        objectName: "deductionPopup"
        controller: page.controller
    }

    // The deletion runs under a dimmed screen with the loading mark.
    Popup {
        parent: Overlay.overlay
        visible: page.controller.isDeletingLine
        width: parent ? parent.width : 360
        height: parent ? parent.height : 690
        modal: true
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: ThemeConfig.shadow20 }
        LoadingWidget { anchors.centerIn: parent }
    }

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
            text: Localizations.local.txtWeighingManualTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
        // The held bills: none offline or without a held copy; a badge only while some are listed open.
        Item {
            id: holdButton
            objectName: "holdBillButton"
            visible: page.controller.isHoldBillButtonVisible
            width: 45
            height: 45
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: page.controller.visibleHoldBillCount > 0 ? 2 : 0.5
                Image {
                    anchors.centerIn: parent
                    width: parent.width * 0.55
                    height: width
                    sourceSize.width: width
                    source: "qrc:/Vantora/assets/images/hand_icon.svg"
                }
            }
            Rectangle {
                id: badge
                objectName: "holdBillBadge"
                visible: page.controller.visibleHoldBillCount > 0
                width: Math.max(height, badgeText.implicitWidth + 6)
                height: 16
                radius: height / 2
                color: "white"
                anchors.right: parent.right
                anchors.top: parent.top
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: page.controller.visibleHoldBillCount
                    color: ThemeConfig.primary
                    font.pixelSize: 11
                    font.bold: true
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.tapHoldBillButton()
            }
        }
    }

    ManualHoldBillPanel {
        id: holdPanel
        controller: page.controller
        landscape: page.controller.isLandscapeLayout
    }

    // The controller opens the sheet after the list was read again, and closes it after a hold.
    Component.onCompleted: page.controller.heldSheetRequested.connect((open) => {
        if (open)
            holdPanel.open()
        else
            holdPanel.close()
    })

    // The landscape body, made with its controller (a bound component cannot be made by the loader).
    Loader {
        id: landscapeBody
        objectName: "manualLandscapeBody"
        anchors.fill: parent
        visible: page.landscape
        Component.onCompleted: page.loadLandscapeBody()
    }
    onLandscapeChanged: page.loadLandscapeBody()
    function loadLandscapeBody() {
        if (page.landscape)
            landscapeBody.setSource("WeighingManualProductSearchLandscapeView.qml",
                                    { controller: page.weighingManualProductSearchLandscapeController.weighing,
                                      screen: page.weighingManualProductSearchLandscapeController })
        else
            landscapeBody.source = ""
    }

    // The landscape body's transparent overlay while a save, a deletion or the bill's issue runs.
    MouseArea {
        objectName: "manualBusyOverlay"
        anchors.fill: parent
        z: 10
        visible: page.landscape && page.weighingManualProductSearchLandscapeController.weighing.isLoading
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
        LoadingWidget {
            anchors.centerIn: parent
            size: 24 * SizeHelper.unitWidth
        }
    }

    Column {
        id: top
        visible: !page.landscape
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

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

        Row {
            id: customerRow
            x: 12
            width: top.width - 24
            height: 48
            spacing: 8

            Rectangle {
                id: modeSwitch
                objectName: "sellModeSwitch"
                visible: !page.controller.isBillStarted && page.controller.isSellModeEnable
                width: 64
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                radius: 18
                color: page.controller.primaryColor
                Text {
                    anchors.centerIn: parent
                    text: page.controller.isSellingMode ? Localizations.local.txtWeighingManualSell
                                                        : Localizations.local.txtWeighingManualBuy
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.onToggleSellingMode()
                }
            }

            Image {
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                sourceSize.width: 72
                sourceSize.height: 72
                source: "qrc:/Vantora/assets/images/customer_icon.svg"
            }

            Rectangle {
                id: customerBox
                objectName: "customerBox"
                height: 40
                width: customerRow.width - x - (truckBox.visible ? truckBox.width + customerRow.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: "white"
                border.color: ThemeConfig.outlineGrey
                Row {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, customerBox.width - 16)
                    spacing: 6
                    Image {
                        visible: page.controller.isCustomerMember
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        sourceSize.width: 36
                        sourceSize.height: 36
                        source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                    }
                    Text {
                        objectName: "customerName"
                        width: Math.min(implicitWidth, customerBox.width - 16 - (grade.visible ? grade.width + 6 : 0)
                                        - (page.controller.isCustomerMember ? 24 : 0))
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: page.controller.customerName.length > 0 ? page.controller.customerName
                                                                      : Localizations.local.txtWeighingManualNoCustomer
                        color: page.controller.customerName.length > 0 ? ThemeConfig.textColor : ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Rectangle {
                        id: grade
                        visible: page.controller.customerGradeText.length > 0
                        width: gradeText.implicitWidth + 12
                        height: 22
                        radius: 11
                        anchors.verticalCenter: parent.verticalCenter
                        color: page.controller.customerGradeColor
                        Text {
                            id: gradeText
                            anchors.centerIn: parent
                            text: page.controller.customerGradeText
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapCustomer()
                }
            }

            Rectangle {
                id: truckBox
                objectName: "truckBox"
                visible: page.controller.isSellingMode
                width: 100
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: "white"
                border.color: ThemeConfig.outlineGrey
                Text {
                    anchors.fill: parent
                    anchors.margins: 6
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: page.controller.truckNumber.length > 0 ? page.controller.truckNumber
                                                                 : Localizations.local.txtSpecifyTruck
                    color: page.controller.truckNumber.length > 0 ? ThemeConfig.textColor : ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapTruck()
                }
            }
        }

        Row {
            id: searchRow
            x: 12
            width: top.width - 24
            spacing: 8
            XTextSearchField {
                objectName: "materialSearchField"
                width: searchRow.width - popularSwitch.width - searchRow.spacing
                hintText: Localizations.local.txtWeighingManualSearchHint
                clearable: true
                onEdited: (text) => page.controller.searchProductMaterial(text)
            }
            Rectangle {
                id: popularSwitch
                objectName: "popularSwitch"
                width: 72
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: page.controller.isPopularMode ? page.controller.primaryColor : ThemeConfig.inactiveFill
                Text {
                    anchors.centerIn: parent
                    text: page.controller.isPopularMode ? Localizations.local.txtWeighingManualPopular
                                                        : Localizations.local.txtWeighingManualAll
                    color: page.controller.isPopularMode ? "white" : ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.onToggleProductMode(!page.controller.isPopularMode)
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "manualCategoryList"
        visible: !page.landscape
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: page.controller.productCategories
        delegate: Column {
            id: section
            required property var modelData
            required property int index
            width: list.width
            Rectangle {
                width: section.width
                height: 36
                color: page.controller.primaryColor
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: section.modelData.categoryName
                    color: "white"
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 16
                }
            }
            Grid {
                id: grid
                x: 12
                topPadding: 12
                bottomPadding: 12
                width: section.width - 24
                columns: 4
                spacing: 8
                readonly property real cell: Math.min((grid.width - grid.spacing * 3) / 4, 140)
                Repeater {
                    model: section.modelData.materials
                    delegate: Item {
                        id: tile
                        required property var modelData
                        required property int index
                        objectName: "manualMaterial_" + tile.modelData.materialId
                        width: grid.cell
                        height: page.imageView ? grid.cell + 36 : grid.cell
                        ProductTextTile {
                            anchors.fill: parent
                            visible: !page.imageView
                            name: tile.modelData.name
                            categoryId: tile.modelData.categoryId
                            materialId: tile.modelData.materialId
                        }
                        Rectangle {
                            visible: !page.imageView && tile.modelData.count > 0
                            anchors.fill: parent
                            color: "transparent"
                            radius: 8
                            border.width: 2
                            border.color: page.controller.primaryColor
                        }
                        Column {
                            visible: page.imageView
                            width: parent.width
                            spacing: 4
                            Rectangle {
                                width: grid.cell
                                height: grid.cell
                                radius: width / 2
                                color: "white"
                                border.width: tile.modelData.count > 0 ? 3 : 1
                                border.color: tile.modelData.count > 0 ? page.controller.primaryColor : "white"
                                clip: true
                                // Offline every picture is the member icon; a picture that fails shows the placeholder.
                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 4
                                    visible: page.controller.isOfflineMode || picture.status !== Image.Ready
                                    sourceSize.width: grid.cell * 2
                                    sourceSize.height: grid.cell * 2
                                    source: page.controller.isOfflineMode ? "qrc:/Vantora/assets/images/moravel_icon.svg"
                                                                          : "qrc:/Vantora/assets/images/default_placeholder.svg"
                                }
                                Image {
                                    id: picture
                                    anchors.fill: parent
                                    anchors.margins: 4
                                    visible: !page.controller.isOfflineMode && picture.status === Image.Ready
                                    fillMode: Image.PreserveAspectCrop
                                    source: page.controller.isOfflineMode || !tile.modelData.image ? "" : tile.modelData.image
                                }
                            }
                            Text {
                                width: parent.width
                                text: tile.modelData.name
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                            }
                        }
                        Rectangle {
                            objectName: "lineCount_" + tile.modelData.materialId
                            visible: tile.modelData.count > 0
                            property string overlapReason: "the count badge sits on the tile's corner"
                            width: 22
                            height: 22
                            radius: 11
                            x: tile.width - width + 4
                            y: -4
                            color: page.controller.primaryColor
                            Text {
                                anchors.centerIn: parent
                                text: tile.modelData.count
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.controller.tapMaterial(section.index, tile.index)
                        }
                    }
                }
            }
        }
    }
}
