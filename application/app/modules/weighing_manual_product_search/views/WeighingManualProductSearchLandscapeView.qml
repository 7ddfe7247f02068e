import QtQuick
import QtQuick.Layouts
import Vantora

// The manual bill in the landscape layout: the section cards on the left (weight, camera, material,
// truck while selling, customer, deduction), the tapped section's hot menu and the action footer on the
// right, the offline banner above both. It binds and forwards; the rules are the landscape controller's.
WeighingLandscapeLayout {
    id: view
    required property WeighingController controller
    // The same object as the manual bill's landscape controller: its own rules and actions.
    required property WeighingManualProductSearchLandscapeController screen
    readonly property color tint: view.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property real u: SizeHelper.unitWidth
    readonly property WeighingCameraParts cameraParts: WeighingCameraParts {
        controller: view.controller
        reconnectSize: 12 * SizeHelper.unitWidth
    }

    objectName: "manualLandscapeView"
    bannerShown: view.controller.isOfflineModeEnabled
    banner: Rectangle {
        objectName: "offlineBanner"
        width: parent ? parent.width : 0
        height: bannerText.implicitHeight + 8
        color: ThemeConfig.alertRed
        clip: true
        Text {
            id: bannerText
            anchors.centerIn: parent
            width: parent.width
            text: Localizations.local.txtOfflineModeBanner
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: ThemeConfig.fontFamily
            font.pixelSize: SizeHelper.landscapeBodyFontSize
        }
    }

    leftPanel: Flickable {
        id: left
        objectName: "leftPanel"
        anchors.fill: parent
        clip: true
        contentHeight: sections.implicitHeight + 2 * SizeHelper.scaledWidth(3)
        boundsBehavior: Flickable.StopAtBounds

        // A tap outside the fields drops the keyboard focus.
        MouseArea {
            width: left.width
            height: Math.max(left.height, left.contentHeight)
            onClicked: left.forceActiveFocus()
        }

        ColumnLayout {
            id: sections
            x: SizeHelper.scaledWidth(3)
            y: SizeHelper.scaledWidth(3)
            width: left.width - 2 * SizeHelper.scaledWidth(3)
            spacing: SizeHelper.scaledWidth(2)

            // Weight: the buy/sell switch, the weighing button with its mark, and the box of the weight.
            RowLayout {
                id: weightSection
                objectName: "manualWeightSection"
                Layout.fillWidth: true
                spacing: SizeHelper.scaledWidth(2)
                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    spacing: SizeHelper.scaledWidth(1)
                    BuySellSwitch {
                        objectName: "manualBuySellSwitch"
                        Layout.alignment: Qt.AlignHCenter
                        visible: view.screen.isManualBuySellSwitchShown
                        selling: view.controller.isSellingMode
                        onToggled: view.controller.toggleLandscapeBuySell()
                    }
                    Rectangle {
                        objectName: "manualWeighingButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: SizeHelper.scaledHeight(44)
                        Layout.preferredHeight: SizeHelper.scaledHeight(44)
                        radius: width / 2
                        color: "white"
                        border.width: 2
                        border.color: Qt.rgba(view.tint.r, view.tint.g, view.tint.b,
                                              view.controller.highlightScaleSection ? 1 : 0.5)
                        Image {
                            anchors.fill: parent
                            anchors.margins: parent.width * 0.2
                            sourceSize.width: width
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/Vantora/assets/images/weighing_icon.svg"
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: view.screen.isManualWeightTappable
                            onClicked: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Weight)
                        }
                    }
                    Rectangle {
                        objectName: "manualWeightMark"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: SizeHelper.scaledWidth(4)
                        Layout.preferredHeight: SizeHelper.scaledWidth(4)
                        radius: width / 2
                        color: view.screen.isManualWeightMarkOn ? ThemeConfig.green500 : ThemeConfig.alertRed
                    }
                }
                Rectangle {
                    objectName: "manualWeightBox"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: Math.max(SizeHelper.scaledHeight(62), weightValue.implicitHeight + 8)
                    radius: SizeHelper.scaledWidth(3)
                    color: view.screen.isManualWeightTappable ? "white" : ThemeConfig.inactiveFill
                    border.width: view.controller.highlightScaleSection ? 2 : 0
                    border.color: ThemeConfig.primaryFrame
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: SizeHelper.scaledWidth(3)
                        anchors.rightMargin: SizeHelper.scaledWidth(3)
                        spacing: SizeHelper.scaledWidth(2)
                        Text {
                            id: weightValue
                            objectName: "manualWeightValue"
                            Layout.fillWidth: true
                            text: view.screen.manualWeightBoxText
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideLeft
                            maximumLineCount: 1
                            color: view.tint
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.6
                        }
                        Text {
                            objectName: "manualWeightUnit"
                            text: view.controller.priceUnitText
                            color: view.tint
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: SizeHelper.landscapeBodyFontSize
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: view.screen.isManualWeightTappable
                        onClicked: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Weight)
                    }
                }
            }

            // The camera: absent for a vehicle's weigh-out; nothing while photos are not taken at weighing.
            Item {
                objectName: "manualCameraSection"
                Layout.fillWidth: true
                visible: view.screen.isManualCameraSectionShown && view.controller.cameras.isCameraEnabledOnWeigh
                implicitHeight: cameraBox.implicitHeight
                CameraConnectionBoxLandscape {
                    id: cameraBox
                    objectName: "cameraCard"
                    width: parent.width
                    connectionStateTool: view.controller.cameras.cameraConnectionStatus === "Connected"
                    isCameraConnected: view.controller.cameras.cameraConnectionStatus === "Connected"
                    isConnecting: view.controller.cameras.isCameraConnecting
                    isDeviceCamera: view.controller.cameras.isDeviceCameraSource
                    hasCameraController: view.controller.cameras.hasCameraController
                    controllerInitialized: view.controller.cameras.isCameraInitialized
                    cameraPreview: view.controller.cameras.cameraPreview
                    rtspPlayer: view.controller.cameras.rtspPlayer
                    savedImage: view.controller.cameras.cameraSavedImage
                    isEditingSavedItem: !view.controller.cameras.useCameraInput
                    isHighlighted: view.controller.highlightCameraSection && !view.controller.highlightScaleSection
                    isWaitingForWeight: view.controller.cameras.isMainCameraParked
                    secondaryCameraIndicator: view.cameraParts.strip
                    reconnectButton: view.cameraParts.reconnect
                    onTapped: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Camera)
                }
            }

            ProductLandscapeSection {
                objectName: "productCard"
                Layout.fillWidth: true
                visible: view.controller.isProductRequire
                imageUrl: view.screen.manualProductImage
                text: view.controller.productNameText
                hintText: view.controller.productHintText
                highlighted: view.controller.highlightProductSection
                placeholderImages: view.controller.isOfflineModeEnabled
                imageIconEnabled: view.controller.isProductImageIconEnabled
                priceBoxVisible: view.controller.isPriceBoxVisible
                priceText: view.screen.manualPriceText
                interactive: view.screen.isManualProductSectionEnabled
                // The pencil (white box) for a price not edited yet, the lock (grey) for an edited one.
                priceEditable: !view.screen.isManualPriceEdited && !view.controller.isOfflineModeEnabled
                unitText: view.controller.priceUnitText
                showPriceBadge: !view.controller.isOfflineModeEnabled
                onTapped: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Product)
                onPriceTapped: view.screen.tapManualPriceBox()
                // A network picture opens the viewer (online, with material pictures on).
                imageTappable: view.screen.manualProductPreviewUrl !== ""
                onImageTapped: PhotoFullScreenViewer.open([{ imageUrl: view.screen.manualProductPreviewUrl }], 0)
            }

            // The truck, only while selling.
            LandscapeSectionCard {
                objectName: "truckCard"
                Layout.fillWidth: true
                visible: view.controller.isSellingMode
                avatarSource: "qrc:/Vantora/assets/images/truck_icon.svg"
                // The wide truck picture stands taller on a wide screen.
                avatarFill: SizeHelper.wide ? 0.9 : 0.7
                text: view.controller.truckNumberController.text
                hintText: Localizations.local.txtSpecifyTruck
                highlighted: view.controller.highlightTruckSection
                onTapped: {
                    left.forceActiveFocus()
                    view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Truck)
                }
            }

            LandscapeSectionCard {
                objectName: "customerCard"
                Layout.fillWidth: true
                avatarSource: view.screen.manualCustomerAvatar
                avatarTappable: view.screen.manualCustomerPreviewUrl !== ""
                onAvatarTapped: PhotoFullScreenViewer.open([{ imageUrl: view.screen.manualCustomerPreviewUrl }], 0)
                text: view.controller.customerController.text
                hintText: view.controller.customerHintLandscape
                highlighted: view.controller.highlightCustomerSection
                error: view.controller.isCustomerCardError
                interactive: view.controller.isCustomerSectionEnabledLandscape
                framed: view.controller.customerGradeText !== ""
                leading: Image {
                    objectName: "customerMemberMark"
                    visible: view.screen.isManualCustomerMember
                    width: visible ? SizeHelper.landscapeBodyFontSize * 1.2 : 0
                    height: width
                    sourceSize.width: width
                    source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                }
                trailing: Rectangle {
                    objectName: "customerGradeBadge"
                    visible: view.controller.customerGradeText !== ""
                    width: gradeText.implicitWidth + SizeHelper.scaledWidth(4)
                    height: gradeText.implicitHeight + SizeHelper.scaledWidth(1)
                    radius: height / 2
                    color: view.controller.customerGradeColor === "" ? "transparent" : view.controller.customerGradeColor
                    Text {
                        id: gradeText
                        anchors.centerIn: parent
                        text: view.controller.customerGradeText
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeDetailFontSize
                    }
                }
                onTapped: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Customer)
            }

            // The deduction card with its clear button, the breakdown link under it and the QC flag beside it.
            RowLayout {
                objectName: "deductionSection"
                Layout.fillWidth: true
                visible: view.controller.isDeductRequire
                spacing: SizeHelper.scaledWidth(2)
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: view.controller.hasDeductions ? Qt.AlignTop : Qt.AlignVCenter
                    spacing: SizeHelper.scaledWidth(1)
                    LandscapeSectionCard {
                        objectName: "deductionCard"
                        Layout.fillWidth: true
                        avatarSource: "qrc:/Vantora/assets/images/deduction_icon.svg"
                        text: view.controller.deductionText
                        hintText: view.controller.deductionHintLandscape
                        highlighted: view.controller.highlightDeductionSection
                        interactive: view.controller.isDeductionSectionEnabled
                        trailing: Rectangle {
                            objectName: "clearDeductions"
                            width: SizeHelper.scaledWidth(8)
                            height: width
                            radius: width / 2
                            color: ThemeConfig.grey500
                            Text {
                                anchors.centerIn: parent
                                text: "\u2715"
                                color: "white"
                                font.pixelSize: parent.width * 0.55
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: view.controller.weightDeductions.clearCurrentWeightDeduction()
                            }
                        }
                        onTapped: view.screen.tapManualSection(WeighingManualProductSearchLandscapeController.ManualSection.Deduction)
                    }
                    Row {
                        objectName: "deductionDetailsLink"
                        visible: view.controller.hasDeductions
                        spacing: SizeHelper.scaledWidth(1)
                        Text {
                            text: "\u24D8"
                            color: ThemeConfig.primary
                            font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                        }
                        Text {
                            text: "รายละเอียดการหัก"
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                            MouseArea {
                                anchors.fill: parent
                                onClicked: view.controller.openDeductionDetails()
                            }
                        }
                    }
                }
                QcFlagBox {
                    objectName: "qcFlagBox"
                    visible: view.controller.deductionQcFlagVisible
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: SizeHelper.scaledHeight(44)
                    Layout.preferredHeight: SizeHelper.scaledHeight(44)
                    landscape: true
                    flagHeight: height * 0.7
                    isQcRequested: view.controller.deductionQcRequested
                    isQcLocked: view.controller.deductionQcLocked
                    qcStatusOverride: view.controller.deductionQcOverride
                    qcResultStatus: view.controller.currentQcResult
                    qcRequestReason: view.controller.currentQcRequestReason
                    onQcToggled: view.controller.toggleQC()
                    onQcResultRequested: status => view.controller.openQcResult(status)
                }
            }
        }
    }

    rightPanel: Rectangle {
        objectName: "rightPanel"
        width: view.width / 2
        // Half the screen at all times; only the height closes, clipping menus and footer.
        height: view.controller.isHotMenuPanelVisible ? view.height - (view.bannerShown && view.banner ? view.banner.height : 0) : 0
        Behavior on height { NumberAnimation { duration: 100; easing.type: Easing.InQuad } }
        clip: true
        color: ThemeConfig.landscapePanelFill

        ColumnLayout {
            width: parent.width
            height: view.height - (view.bannerShown && view.banner ? view.banner.height : 0)
            spacing: 0
            ManualLandscapeHotMenus {
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: view.controller
                screen: view.screen
            }
            ManualLandscapeFooter {
                Layout.fillWidth: true
                Layout.preferredHeight: SizeHelper.scaledHeight(70)
                controller: view.controller
                screen: view.screen
            }
        }
    }
}
