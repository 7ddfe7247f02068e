pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The bill detail on portrait screens: the sections of the current line beside the hot-menu panel, the
// footer, and the issue bar of a bill still in progress. It binds and forwards; the rules are the
// controller's and its screen's.
Item {
    id: view

    property WeighingDetailController controller
    readonly property WeighingDetailScreen screen: view.controller ? view.controller.screen : null
    readonly property real u: SizeHelper.unitWidth
    readonly property real uh: SizeHelper.unitHeight
    readonly property color tint: view.screen && view.screen.sell ? ThemeConfig.sellingPrimary : ThemeConfig.primary

    objectName: "weighingDetailPortraitView"

    Item {
        id: body
        visible: view.screen !== null
        width: view.width
        height: view.height - footerArea.height - issueBar.height

        Flickable {
            id: sectionsArea
            objectName: "detailSections"
            width: body.width - panel.width
            height: body.height
            contentHeight: sections.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // A tap that no control takes.
            MouseArea {
                objectName: "detailFreeArea"
                width: sectionsArea.width
                height: Math.max(sectionsArea.height, sectionsArea.contentHeight)
                onClicked: view.screen.tapFreeArea()
            }

            Column {
                id: sections
                y: 6
                width: sectionsArea.width
                spacing: 2

                BuySellSwitch {
                    objectName: "detailBuySell"
                    visible: view.screen.buySellShown
                    anchors.horizontalCenter: parent.horizontalCenter
                    selling: view.screen.sell
                    onToggled: view.screen.toggleBuySell()
                }
                CurrentIndexSection {
                    objectName: "detailDateHeader"
                    width: sections.width
                    visible: view.screen.dateHeaderShown
                    text: view.screen.dateHeaderText
                }
                // The photo block: rebuilt on its own revision and with the line.
                RowScaffold {
                    objectName: "detailPhotos"
                    width: sections.width
                    insetBottom: 6 * view.u
                    leading: AvatarIcon { source: "qrc:/Vantora/assets/images/camera_icon.svg" }
                    Row {
                        width: parent.width
                        spacing: 6 * view.u
                        DetailPhotoBox {
                            objectName: "detailPhotoIn"
                            width: view.screen.photoOutShown ? (parent.width - 6 * view.u) / 2 : parent.width
                            height: Math.min(width, 120 * view.u)
                            source: view.screen.photoInSource
                            entry: view.screen.photoInSource !== "" ? view.screen.photoEntry(false) : ({})
                        }
                        DetailPhotoBox {
                            objectName: "detailPhotoOut"
                            visible: view.screen.photoOutShown
                            width: (parent.width - 6 * view.u) / 2
                            height: Math.min(width, 120 * view.u)
                            source: view.screen.photoOutSource
                            entry: view.screen.photoOutSource !== "" ? view.screen.photoEntry(true) : ({})
                        }
                    }
                }
                CustomerSection {
                    objectName: "detailTruck"
                    width: sections.width
                    visible: view.screen.truckShown
                    avatar: "qrc:/Vantora/assets/images/truck_icon.svg"
                    text: view.screen.truckText
                    hintText: view.screen.truckHint
                    onTapped: sectionsArea.forceActiveFocus()
                }
                CustomerSection {
                    objectName: "detailCarNumber"
                    width: sections.width
                    visible: !view.screen.truckShown && view.screen.carShown
                    avatar: "qrc:/Vantora/assets/images/weigh_inout_icon.svg"
                    text: view.screen.carText
                    hintText: view.screen.carHint
                    isEnabled: view.screen.fieldsEnabled
                    isHighlighted: view.controller.isCarNumberHighlighted
                    onTapped: view.screen.tapSection("car")
                }
                CustomerSection {
                    objectName: "detailCustomer"
                    width: sections.width
                    avatar: view.screen.customerPicture
                    text: view.screen.customerText
                    hintText: view.screen.customerHint
                    isEnabled: view.screen.customerEnabled
                    isHighlighted: view.controller.isCustomerHighlighted
                    hasBorder: view.screen.gradeText !== ""
                    prefix: Image {
                        visible: view.screen.memberMark
                        width: SizeHelper.iconSmallSize
                        height: width
                        sourceSize.width: width
                        source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                    }
                    trailing: Rectangle {
                        objectName: "detailGradeBadge"
                        visible: view.screen.gradeText !== ""
                        width: gradeText.implicitWidth + 12
                        height: gradeText.implicitHeight + 4
                        radius: height / 2
                        color: view.screen.gradeColor === "" ? "transparent" : view.screen.gradeColor
                        Text {
                            id: gradeText
                            anchors.centerIn: parent
                            text: view.screen.gradeText
                            color: "white"
                            maximumLineCount: 1
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 10
                        }
                    }
                    onTapped: view.screen.tapSection("customer")
                    onAvatarTapped: {
                        const entry = view.screen.customerPictureEntry()
                        if (Object.keys(entry).length > 0)
                            PhotoFullScreenViewer.open([entry], 0)
                    }
                }
                WeighingBoxSection {
                    objectName: "detailWeighing"
                    width: sections.width
                    visible: view.screen.weighingShown
                    weighInText: view.screen.weighInText
                    weighInAt: view.screen.weighInAt
                    weighOutText: view.screen.weighOutText
                    weighOutAt: view.screen.weighOutAt
                    unitText: view.screen.unitText
                    weighType: view.screen.appWeighType
                }
                CustomerSection {
                    objectName: "detailProduct"
                    width: sections.width
                    visible: view.screen.productShown
                    avatar: view.screen.productAvatar
                    text: view.screen.productName
                    hintText: view.screen.productHint
                    isEnabled: view.screen.fieldsEnabled
                    isHighlighted: view.controller.isProductHighlighted
                    trailing: Rectangle {
                        objectName: "detailPriceBox"
                        visible: view.screen.priceBoxShown
                        width: priceText.implicitWidth + 12
                        height: priceText.implicitHeight + 4
                        radius: 4
                        color: view.screen.fieldsEnabled ? "white" : ThemeConfig.frameGrey
                        Text {
                            id: priceText
                            anchors.centerIn: parent
                            horizontalAlignment: Text.AlignHCenter
                            text: view.screen.priceText + "\n" + Localizations.local.txtBaht + "/" + view.screen.unitText
                                  + (view.screen.fieldsEnabled ? " \u270E" : "")
                            color: ThemeConfig.primary
                            lineHeight: 0.9
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 11
                        }
                        MouseArea {
                            anchors.centerIn: parent
                            width: Math.max(parent.width, 32)
                            height: Math.max(parent.height, 32)
                            enabled: view.screen.fieldsEnabled
                            onClicked: view.screen.tapPrice()
                        }
                    }
                    onTapped: view.screen.tapSection("product")
                }
                CustomerSection {
                    objectName: "detailDeduction"
                    width: sections.width
                    visible: view.screen.deduction.shown === true
                    avatar: "qrc:/Vantora/assets/images/deduction_icon.svg"
                    text: view.screen.deduction.value || ""
                    hintText: view.screen.deduction.hint || ""
                    isEnabled: view.screen.deduction.enabled === true
                    isHighlighted: view.screen.deduction.highlighted === true
                    hasDeductions: view.screen.deduction.detailsLink === true
                    showQcFlag: view.screen.deduction.qcFlagShown === true
                    useCustomFlag: true
                    customFlag: "qrc:/Vantora/assets/images/" + (view.screen.deduction.qcFlagImage || "flag_blue.svg")
                    qcResultStatus: view.screen.deduction.qcStatus || ""
                    onTapped: view.controller.tapDeductSection()
                    onDeductionDetailsTapped: view.screen.openDeductionDetails()
                    onQcResultRequested: view.controller.openQcResult()
                }
                PriceSection {
                    objectName: "detailNetWeight"
                    width: sections.width
                    label: Localizations.local.txtScaleNetWeight
                    value: view.screen.netWeightText
                }
                PriceSection {
                    objectName: "detailAmount"
                    width: sections.width
                    icon: "qrc:/Vantora/assets/images/payment_cash_ic.svg"
                    value: view.screen.amountText
                }
            }
        }

        Rectangle {
            id: panel
            objectName: "detailHotMenuPanel"
            x: body.width - panel.width
            width: view.controller.isHotMenuVisible ? 70 * view.u : 0
            height: body.height
            Behavior on width { NumberAnimation { duration: 100; easing.type: Easing.InQuad } }
            clip: true
            color: ThemeConfig.hotMenuFill

            Item {
                width: 70 * view.u
                height: panel.height
                visible: view.controller.isHotMenuVisible

                ProductHotMenu {
                    objectName: "detailMaterialPicker"
                    anchors.fill: parent
                    visible: view.controller.isProductHighlighted
                    labels: view.screen.bookmarkLabels
                    allButtonColor: view.tint
                    onAllTapped: view.screen.openBookmarkSearch()
                    onItemTapped: index => view.screen.pickBookmark(index)
                }
                NumberToolHotMenu {
                    objectName: "detailCarPad"
                    anchors.fill: parent
                    visible: view.controller.isCarNumberHighlighted
                    onAllTapped: view.screen.padAll(false)
                    onSearchTapped: view.screen.padSearch(false)
                    onDigitTapped: index => view.screen.padDigit(false, index)
                    onDeleteTapped: view.screen.padDelete(false)
                }
                NumberToolHotMenu {
                    objectName: "detailCustomerPad"
                    anchors.fill: parent
                    visible: view.controller.isCustomerHighlighted
                    onAllTapped: view.screen.padAll(true)
                    onSearchTapped: view.screen.padSearch(true)
                    onDigitTapped: index => view.screen.padDigit(true, index)
                    onDeleteTapped: view.screen.padDelete(true)
                }
                ProductHotMenu {
                    objectName: "detailDeductionPicker"
                    anchors.fill: parent
                    visible: view.controller.isDeductHighlighted
                    labels: view.screen.deductionLabels
                    counts: view.screen.deductionCounts
                    allButtonColor: view.tint
                    onAllTapped: view.controller.clearDeductions()
                    onItemTapped: index => view.screen.pickDeduction(index)
                }
                Flickable {
                    objectName: "detailLineBadges"
                    anchors.fill: parent
                    visible: view.controller.isIndexMenuVisible
                    contentHeight: badges.implicitHeight + 20
                    clip: true
                    Column {
                        id: badges
                        y: 10
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: view.screen.lineCount
                            delegate: Rectangle {
                                id: badge
                                required property int index
                                readonly property bool current: view.controller.currentIndex === badge.index + 1
                                objectName: "detailLineBadge_" + (badge.index + 1)
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 40 * view.u
                                height: width
                                radius: width / 2
                                color: badge.current ? ThemeConfig.primary : "white"
                                border.color: ThemeConfig.primary
                                border.width: badge.current ? 0 : 1
                                Text {
                                    anchors.centerIn: parent
                                    text: badge.index + 1
                                    color: badge.current ? "white" : ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.bold: true
                                    font.pixelSize: 16 * view.u
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: view.screen.chooseLine(badge.index + 1)
                                }
                            }
                        }
                    }
                }
            }
            MouseArea {
                objectName: "detailHotMenuVeil"
                anchors.fill: parent
                visible: view.controller.isHotMenuLoading
                LoadingWidget {
                    anchors.centerIn: parent
                    size: 40 * view.u
                }
            }
        }
    }

    DetailFooter {
        id: footerArea
        objectName: "detailFooter"
        y: body.height
        width: view.width
        height: view.screen && view.screen.footerShown ? 60 * view.uh : 0
        visible: view.screen !== null && view.screen.footerShown
        screen: view.screen
    }

    Rectangle {
        id: issueBar
        objectName: "detailIssueBar"
        y: view.height - issueBar.height
        width: view.width
        height: view.screen && view.screen.issueBarShown ? 60 * view.uh : 0
        visible: view.screen !== null && view.screen.issueBarShown
        color: view.tint
        Text {
            anchors.centerIn: parent
            text: view.screen.issueText
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 16 * view.u
        }
        MouseArea {
            anchors.fill: parent
            onClicked: view.screen.issue()
        }
    }

    // The busy veil over the whole body while the controller works.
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
            size: 35 * 1.6
        }
    }
    // While the payment is sent: the fading dots, the screen not dimmed.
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
