pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantora

// The bill detail on landscape screens: the line's sections on the left, the hot menus, the line list,
// the footer and the issue button on the right, the offline bar across both. It binds and forwards.
Item {
    id: page

    property WeighingDetailController controller

    objectName: "weighingDetailLandscapeView"

WeighingLandscapeLayout {
    id: view

    readonly property WeighingDetailController controller: page.controller
    readonly property WeighingDetailScreen screen: view.controller ? view.controller.screen : null
    readonly property color tint: view.screen && view.screen.sell ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property real gap: SizeHelper.scaledWidth(2)

    anchors.fill: parent

    bannerShown: view.screen !== null && view.screen.offline
    banner: Rectangle {
        objectName: "detailOfflineBar"
        width: parent ? parent.width : 0
        height: bannerText.implicitHeight + 8
        color: ThemeConfig.alertRed
        Text {
            id: bannerText
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtOfflineModeBanner
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: ThemeConfig.fontFamily
            font.pixelSize: SizeHelper.landscapeBodyFontSize
        }
    }

    leftPanel: Flickable {
        id: left
        objectName: "detailLeftPanel"
        anchors.fill: parent
        visible: view.screen !== null
        clip: true
        contentHeight: sections.implicitHeight + 2 * view.gap
        boundsBehavior: Flickable.StopAtBounds

        MouseArea {
            objectName: "detailFreeArea"
            width: left.width
            height: Math.max(left.height, left.contentHeight)
            onClicked: {
                left.forceActiveFocus()
                view.screen.tapFreeArea()
            }
        }

        ColumnLayout {
            id: sections
            x: view.gap
            y: view.gap
            width: left.width - 2 * view.gap
            spacing: view.gap

            BuySellSwitch {
                objectName: "detailBuySell"
                visible: view.screen.buySellShown
                Layout.alignment: Qt.AlignHCenter
                selling: view.screen.sell
                onToggled: view.screen.toggleBuySell()
            }
            CurrentIndexSection {
                objectName: "detailDateHeader"
                Layout.fillWidth: true
                visible: view.screen.dateHeaderShown
                compact: true
                text: view.screen.dateHeaderText
            }
            Rectangle {
                objectName: "detailScaleBox"
                Layout.fillWidth: true
                visible: !view.screen.inOutFlag
                implicitHeight: Math.max(SizeHelper.scaledHeight(70), scaleRow.implicitHeight + 2 * view.gap)
                radius: SizeHelper.scaledWidth(3)
                color: "white"
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.screen.tapSection("scale")
                }
                RowLayout {
                    id: scaleRow
                    anchors.fill: parent
                    anchors.margins: view.gap
                    spacing: view.gap
                    Image {
                        Layout.preferredWidth: SizeHelper.scaledWidth(14)
                        Layout.preferredHeight: SizeHelper.scaledWidth(14)
                        sourceSize.width: width
                        fillMode: Image.PreserveAspectFit
                        source: "qrc:/Vantora/assets/images/scale_icon.svg"
                    }
                    Text {
                        objectName: "detailScaleText"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: view.screen.scaleText
                        color: ThemeConfig.primary
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        maximumLineCount: 1
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.6
                    }
                    Text {
                        objectName: "detailScaleUnit"
                        text: view.screen.scaleUnitText
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeSubHeadingFontSize
                    }
                }
            }
            // The photo block: rebuilt on its own revision and with the line.
            Item {
                id: photos
                objectName: "detailPhotos"
                Layout.fillWidth: true
                Layout.preferredHeight: photos.photoHeight
                readonly property int count: view.screen.photoOutShown ? 2 : 1
                readonly property real icon: SizeHelper.scaledWidth(14)
                readonly property real photoWidth: (sections.width - photos.icon - photos.count * view.gap) / photos.count
                readonly property real photoHeight: Math.min(photos.photoWidth / 1.2, SizeHelper.scaledHeight(160))
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: photos.icon
                    height: photos.icon
                    sourceSize.width: width
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/Vantora/assets/images/camera_icon.svg"
                }
                Row {
                    x: photos.icon + view.gap
                    spacing: view.gap
                    DetailPhotoBox {
                        objectName: "detailPhotoIn"
                        width: photos.photoHeight * 1.2
                        height: photos.photoHeight
                        aspect: 1.2
                        source: view.screen.photoInSource
                        entry: view.screen.photoInSource !== "" ? view.screen.photoEntry(false) : ({})
                    }
                    DetailPhotoBox {
                        objectName: "detailPhotoOut"
                        visible: view.screen.photoOutShown
                        width: photos.photoHeight * 1.2
                        height: photos.photoHeight
                        aspect: 1.2
                        source: view.screen.photoOutSource
                        entry: view.screen.photoOutSource !== "" ? view.screen.photoEntry(true) : ({})
                    }
                }
            }
            WeighingBoxSection {
                objectName: "detailWeighing"
                Layout.fillWidth: true
                visible: view.screen.inOutFlag && view.screen.weighingShown
                compact: true
                weighInText: view.screen.weighInText
                weighInAt: view.screen.weighInAt
                weighOutText: view.screen.weighOutText
                weighOutAt: view.screen.weighOutAt
                unitText: view.screen.unitText
                weighType: view.screen.appWeighType
            }
            LandscapeSectionCard {
                objectName: "detailTruck"
                Layout.fillWidth: true
                visible: view.screen.truckShown
                interactive: false
                avatarSource: "qrc:/Vantora/assets/images/truck_icon.svg"
                text: view.screen.truckText !== "" ? view.screen.truckText : view.screen.truckHint
                hintText: view.screen.truckHint
                onTapped: left.forceActiveFocus()
            }
            LandscapeSectionCard {
                objectName: "detailCarNumber"
                Layout.fillWidth: true
                visible: !view.screen.truckShown && view.screen.carShown
                interactive: view.screen.fieldsEnabled
                avatarSource: "qrc:/Vantora/assets/images/weigh_inout_icon.svg"
                text: view.screen.carText
                hintText: view.screen.carHint
                highlighted: view.controller.isCarNumberHighlighted
                onTapped: view.screen.tapSection("car")
            }
            LandscapeSectionCard {
                objectName: "detailCustomer"
                Layout.fillWidth: true
                interactive: view.screen.customerEnabled
                avatarSource: view.screen.customerPicture
                text: view.screen.customerText
                hintText: view.screen.customerHint
                highlighted: view.controller.isCustomerHighlighted
                border.width: view.controller.isCustomerHighlighted ? 2 : (view.screen.gradeText !== "" ? 1 : 0)
                trailing: Row {
                    spacing: view.gap
                    Image {
                        visible: view.screen.memberMark
                        anchors.verticalCenter: parent.verticalCenter
                        width: SizeHelper.iconSmallSize
                        height: width
                        sourceSize.width: width
                        source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                    }
                    Rectangle {
                        objectName: "detailGradeBadge"
                        visible: view.screen.gradeText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        width: gradeText.implicitWidth + SizeHelper.scaledWidth(4)
                        height: gradeText.implicitHeight + SizeHelper.scaledWidth(1)
                        radius: height / 2
                        color: view.screen.gradeColor === "" ? "transparent" : view.screen.gradeColor
                        Text {
                            id: gradeText
                            anchors.centerIn: parent
                            text: view.screen.gradeText
                            color: "white"
                            maximumLineCount: 1
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: SizeHelper.landscapeDetailFontSize
                        }
                    }
                }
                onTapped: view.screen.tapSection("customer")
            }
            ProductLandscapeSection {
                objectName: "detailProduct"
                Layout.fillWidth: true
                visible: view.screen.productShown
                imageUrl: view.screen.productImage
                text: view.screen.productName
                hintText: view.screen.productHint
                highlighted: view.controller.isProductHighlighted
                placeholderImages: view.screen.offline
                imageIconEnabled: view.screen.imageIconEnabled
                priceBoxVisible: view.screen.priceBoxShown
                priceText: view.screen.priceText
                interactive: view.screen.fieldsEnabled
                priceEditable: view.screen.fieldsEnabled
                showPriceBadge: view.screen.fieldsEnabled
                unitText: view.screen.unitText
                categoryId: view.screen.productCategoryId
                materialId: view.screen.productMaterialId
                onTapped: view.screen.tapSection("product")
                onPriceTapped: view.screen.tapPrice()
            }
            RowLayout {
                objectName: "detailDeduction"
                Layout.fillWidth: true
                visible: view.screen.deduction.shown === true
                spacing: view.gap
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: SizeHelper.scaledWidth(1)
                    LandscapeSectionCard {
                        objectName: "detailDeductionCard"
                        Layout.fillWidth: true
                        avatarSource: "qrc:/Vantora/assets/images/deduction_icon.svg"
                        interactive: view.screen.deduction.enabled === true
                        highlighted: view.screen.deduction.highlighted === true
                        text: view.screen.deduction.value || ""
                        hintText: view.screen.deduction.hint || ""
                        onTapped: view.controller.tapDeductSection()
                    }
                    Text {
                        objectName: "deductionDetailsLink"
                        visible: view.screen.deduction.detailsLink === true
                        text: "\u24D8 รายละเอียดการหัก"
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                        MouseArea {
                            anchors.fill: parent
                            onClicked: view.screen.openDeductionDetails()
                        }
                    }
                }
                Rectangle {
                    objectName: "detailQcFlag"
                    visible: view.screen.deduction.qcFlagShown === true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: SizeHelper.scaledHeight(44)
                    Layout.preferredHeight: SizeHelper.scaledHeight(44)
                    radius: 6
                    color: "white"
                    // The flag of the line's QC result, 14 units high.
                    Image {
                        anchors.centerIn: parent
                        height: SizeHelper.scaledHeight(14) * 2
                        width: height
                        sourceSize.height: height
                        source: "qrc:/Vantora/assets/images/" + (view.screen.deduction.qcFlagImage || "flag_blue.svg")
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.controller.openQcResult()
                    }
                }
            }
        }
    }

    rightPanel: Rectangle {
        objectName: "detailRightPanel"
        width: view.width / 2
        height: view.height - (view.bannerShown && view.banner ? view.banner.height : 0)
        visible: view.screen !== null
        color: ThemeConfig.landscapePanelFill

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                objectName: "detailHotMenus"
                Layout.fillWidth: true
                Layout.fillHeight: true

                ProductSearchLandscapeHotMenu {
                    objectName: "detailMaterialSearch"
                    anchors.fill: parent
                    visible: view.controller.isProductHighlighted
                    host: view.screen
                    accentColor: view.tint
                    usePlaceholderImages: view.screen.offline
                    imageIconEnabled: view.screen.imageIconEnabled
                }
                NumberToolHotMenuLandscape {
                    objectName: "detailCarPad"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: view.controller.isCarNumberHighlighted
                    onAllTapped: view.screen.padAll(false)
                    onSearchTapped: view.screen.padSearch(false)
                    onDigitTapped: index => view.screen.padDigit(false, index)
                    onDeleteTapped: view.screen.padDelete(false)
                }
                NumberToolHotMenuLandscape {
                    objectName: "detailCustomerPad"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: view.controller.isCustomerHighlighted && !view.controller.isCustomerSearchVisible
                    allButtonColor: view.tint
                    // "ทั้งหมด": the customer search list in this panel (WeighingDetailScreen::padAll).
                    onAllTapped: view.screen.padAll(true)
                    onSearchTapped: view.screen.padSearch(true)
                    onDigitTapped: index => view.screen.padDigit(true, index)
                    onDeleteTapped: view.screen.padDelete(true)
                }
                // The seam of the landscape customer search list: the menu is loaded here while the
                // controller's isCustomerSearchVisible is set.
                Loader {
                    id: customerSearchSeam
                    objectName: "customerSearchSeam"
                    anchors.fill: parent
                    active: view.controller.isCustomerHighlighted && view.controller.isCustomerSearchVisible
                            && view.controller.customerSearchMenu !== null
                    visible: customerSearchSeam.active
                    // qmllint disable unqualified
                    sourceComponent: CustomerSearchLandscapeHotMenu {
                        objectName: "detailCustomerSearch"
                        menu: view.controller.customerSearchMenu
                        accentColor: view.tint
                    }
                    // qmllint enable unqualified
                }
                DeductHotMenuLandscape {
                    objectName: "detailDeductionPicker"
                    anchors.fill: parent
                    visible: view.controller.isDeductHighlighted
                    labels: view.screen.deductionLabels
                    counts: view.screen.deductionCounts
                    onItemTapped: index => view.screen.pickDeduction(index)
                }
                DetailLineRows {
                    objectName: "detailLineRows"
                    anchors.fill: parent
                    visible: !view.controller.isEditMode && !view.controller.isProductHighlighted
                             && !view.controller.isCarNumberHighlighted && !view.controller.isCustomerHighlighted
                             && !view.controller.isDeductHighlighted
                    screen: view.screen
                }
                MouseArea {
                    objectName: "detailHotMenuVeil"
                    anchors.fill: parent
                    visible: view.controller.isHotMenuLoading
                    LoadingWidget {
                        anchors.centerIn: parent
                        size: SizeHelper.scaledWidth(24)
                    }
                }
            }
            DetailFooter {
                objectName: "detailFooter"
                Layout.fillWidth: true
                Layout.preferredHeight: SizeHelper.scaledHeight(50)
                Layout.margins: 8
                visible: view.screen.footerShown
                screen: view.screen
                landscape: true
            }
            LandscapeButton {
                objectName: "detailIssueBar"
                Layout.fillWidth: true
                Layout.preferredHeight: SizeHelper.scaledHeight(50)
                Layout.margins: 8
                visible: view.screen.issueBarShown
                text: view.screen.issueText
                fontSize: SizeHelper.landscapeButtonFontSize
                fillColor: view.tint
                onClicked: view.screen.issue()
            }
        }
    }

}

    MouseArea {
        objectName: "detailBusyOverlay"
        anchors.fill: parent
        visible: view.controller !== null && view.controller.isLoading
        hoverEnabled: true
        preventStealing: true
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.1
        }
        LoadingWidget {
            anchors.centerIn: parent
            size: SizeHelper.scaledWidth(24)
        }
    }
    MouseArea {
        objectName: "detailPaymentOverlay"
        anchors.fill: parent
        visible: view.screen !== null && view.screen.paymentBusy
        preventStealing: true
        FadingDots {
            anchors.centerIn: parent
            width: 50
        }
    }
}
