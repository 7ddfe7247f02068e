import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The landscape weighing layout: the section cards on the left, the selected section's hot menu and the
// save actions on the right, the offline banner above both. It binds and forwards; the rules are the
// controller's.
WeighingLandscapeLayout {
    id: view
    required property WeighingController controller
    readonly property color tint: view.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property WeighingCameraParts cameraParts: WeighingCameraParts {
        controller: view.controller
        reconnectSize: 12 * SizeHelper.unitWidth
    }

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

        // An empty area of the panel: only the one-timed redirect.
        MouseArea {
            width: left.width
            height: Math.max(left.height, left.contentHeight)
            onClicked: {
                // A tap outside the fields drops the keyboard focus (the typed quantity restores "0.0").
                left.forceActiveFocus()
                view.controller.landscapeTap(WeighingController.LandscapeTap.EmptyArea)
            }
        }

        ColumnLayout {
            id: sections
            x: SizeHelper.scaledWidth(3)
            y: SizeHelper.scaledWidth(3)
            width: left.width - 2 * SizeHelper.scaledWidth(3)
            spacing: SizeHelper.scaledWidth(2)

            WeighingInLine {
                Layout.fillWidth: true
                controller: view.controller
            }

            Item {
                objectName: "scaleSection"
                Layout.fillWidth: true
                implicitHeight: view.controller.useInputWeightInstead ? inputSection.implicitHeight : scaleBox.implicitHeight
                InputLandscapeWeighingSection {
                    id: inputSection
                    width: parent.width
                    height: parent.height
                    visible: view.controller.useInputWeightInstead
                    controller: view.controller
                }
                LandscapeScaleBox {
                    id: scaleBox
                    width: parent.width
                    height: parent.height
                    visible: !view.controller.useInputWeightInstead
                    controller: view.controller
                    onTapped: view.controller.landscapeTap(WeighingController.LandscapeTap.Scale)
                }
            }

            // The main camera while photos are taken at weighing; a tap selects the camera section.
            CameraConnectionBoxLandscape {
                objectName: "cameraCard"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: view.controller.isLandscapeCameraSectionShown && view.controller.cameras.isCameraEnabledOnWeigh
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
                onTapped: view.controller.landscapeTap(WeighingController.LandscapeTap.Camera)
            }

            ProductLandscapeSection {
                objectName: "productCard"
                Layout.fillWidth: true
                visible: view.controller.isLandscapeProductSectionShown
                text: view.controller.productNameText
                hintText: view.controller.productHintText
                highlighted: view.controller.highlightProductSection
                placeholderImages: view.controller.isOfflineModeEnabled
                imageIconEnabled: view.controller.isProductImageIconEnabled
                priceBoxVisible: view.controller.isPriceBoxVisible
                priceText: view.controller.priceBoxText
                interactive: view.controller.isProductSectionEnabled
                priceEditable: view.controller.isPriceEditable
                unitText: view.controller.priceUnitText
                showPriceBadge: !view.controller.isOfflineModeEnabled
                onTapped: view.controller.landscapeTap(WeighingController.LandscapeTap.Product)
                onPriceTapped: view.controller.unitPrices.tapPriceBox()
            }

            // The vehicle: the truck card in truck mode of in/out weighings, else the car plate card; the
            // mode toggle at its lower left corner, beside the avatar.
            Item {
                objectName: "vehicleSection"
                Layout.fillWidth: true
                implicitHeight: vehicleCard.implicitHeight + (vehicleToggle.visible ? vehicleToggle.height / 3 : 0)
                LandscapeSectionCard {
                    id: vehicleCard
                    objectName: view.controller.isTruckCardShown ? "truckCard" : "carCard"
                    width: parent.width
                    // The toggle sits at the lower left corner: the avatar starts after it.
                    leadingInset: vehicleToggle.visible ? Math.max(0, vehicleToggle.width + 2 - SizeHelper.scaledWidth(3)) : 0
                    avatarSource: view.controller.isTruckCardShown ? "qrc:/Vantora/assets/images/truck_ic.svg"
                                                                    : "qrc:/Vantora/assets/images/car_icon.svg"
                    text: view.controller.isTruckCardShown ? view.controller.customerVehicle.truckNumber
                                                           : view.controller.customerVehicle.carNumberField.text
                    hintText: view.controller.isTruckCardShown ? Localizations.local.txtSpecifyTruck
                                                               : view.controller.carNumberHint
                    highlighted: view.controller.isTruckCardShown ? view.controller.highlightTruckSection
                                                                  : view.controller.highlightCarNumberSection
                    onTapped: {
                        if (view.controller.isTruckCardShown) {
                            left.forceActiveFocus()
                            view.controller.landscapeTap(WeighingController.LandscapeTap.Truck)
                        } else {
                            view.controller.landscapeTap(WeighingController.LandscapeTap.CarNumber)
                        }
                    }
                }
                Rectangle {
                    id: vehicleToggle
                    objectName: "vehicleToggle"
                    visible: view.controller.isVehicleToggleShown
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: SizeHelper.scaledWidth(9)
                    height: width
                    radius: width / 2
                    color: "white"
                    border.color: ThemeConfig.primary
                    border.width: 1
                    Image {
                        anchors.fill: parent
                        anchors.margins: parent.width * 0.18
                        sourceSize.width: width
                        // The mode a tap switches to.
                        source: view.controller.customerVehicle.isTruckMode ? "qrc:/Vantora/assets/images/car_icon.svg"
                                                            : "qrc:/Vantora/assets/images/truck_ic.svg"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.controller.landscapeTap(WeighingController.LandscapeTap.VehicleToggle)
                    }
                }
            }

            Text {
                objectName: "tareWeightLine"
                Layout.fillWidth: true
                visible: view.controller.isTareWeightLineShown
                text: view.controller.tareWeightText
                horizontalAlignment: Text.AlignRight
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
            }

            LandscapeSectionCard {
                objectName: "customerCard"
                Layout.fillWidth: true
                avatarSource: "qrc:/Vantora/assets/images/customer_icon.svg"
                text: view.controller.customerVehicle.customerField.text
                hintText: view.controller.customerHintLandscape
                highlighted: view.controller.highlightCustomerSection
                error: view.controller.isCustomerCardError
                interactive: view.controller.isCustomerSectionEnabledLandscape
                trailing: Rectangle {
                    visible: view.controller.customerVehicle.gradeText !== ""
                    width: gradeText.implicitWidth + SizeHelper.scaledWidth(4)
                    height: gradeText.implicitHeight + SizeHelper.scaledWidth(1)
                    radius: height / 2
                    color: view.controller.customerVehicle.gradeColor === "" ? "transparent" : view.controller.customerVehicle.gradeColor
                    Text {
                        id: gradeText
                        anchors.centerIn: parent
                        text: view.controller.customerVehicle.gradeText
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeDetailFontSize
                    }
                }
                onTapped: view.controller.landscapeTap(WeighingController.LandscapeTap.Customer)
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
                        text: view.controller.weightDeductions.currentText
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
                        onTapped: view.controller.landscapeTap(WeighingController.LandscapeTap.Deduction)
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

            LandscapeSectionCard {
                objectName: "packCard"
                Layout.fillWidth: true
                visible: view.controller.isPackSectionShown
                avatarSource: "qrc:/Vantora/assets/images/inventory_menu3.svg"
                text: view.controller.packFieldText
                hintText: Localizations.local.txtPackHint
                highlighted: view.controller.highlightPackSection
                interactive: view.controller.isPackFieldEnabled
                onTapped: {
                    left.forceActiveFocus()
                    view.controller.landscapeTap(WeighingController.LandscapeTap.Pack)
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
            LandscapeHotMenus {
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: view.controller
            }
            // A one-time bill saves item by item; every other weighing has the one save button.
            OneTimedFooter {
                Layout.fillWidth: true
                Layout.margins: 8
                visible: view.controller.isOneTimeWeighType
                controller: view.controller
                landscape: true
            }
            LandscapeButton {
                objectName: "saveButton"
                visible: !view.controller.isOneTimeWeighType
                Layout.fillWidth: true
                Layout.preferredHeight: SizeHelper.scaledHeight(50)
                Layout.margins: 8
                enabled: view.controller.isSaveButtonEnabled
                text: Localizations.local.txtWeighingSave
                fontSize: SizeHelper.landscapeButtonFontSize
                fillColor: view.tint
                textColor: "white"
                onClicked: view.controller.landscapeSavePressed()
            }
        }
    }
}
