pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vantora

// The portrait layout: the offline banner, the sections column beside the hot-menu panel, the footer.
Item {
    id: view

    required property WeighingController controller
    readonly property real u: SizeHelper.unitWidth
    readonly property WeighingCameraParts cameraParts: WeighingCameraParts {
        controller: view.controller
        reconnectSize: 28 * view.u
    }
    readonly property real uh: SizeHelper.unitHeight
    readonly property color tint: view.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary

    objectName: "weighingPortraitView"

    Rectangle {
        id: banner
        objectName: "offlineBanner"
        visible: view.controller.isOfflineMode
        width: view.width
        height: visible ? bannerText.implicitHeight + 6 : 0
        color: ThemeConfig.alertRed
        Text {
            id: bannerText
            anchors.centerIn: parent
            text: view.controller.offlineBannerText
            color: "white"
            maximumLineCount: 1
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 13
        }
    }

    Item {
        id: body
        y: banner.height
        width: view.width
        height: view.height - banner.height - footerArea.height

        Flickable {
            id: sectionsArea
            objectName: "sectionsColumn"
            width: body.width - panel.width
            height: body.height
            contentHeight: sections.implicitHeight + 8
            clip: true

            TapHandler {
                onTapped: view.controller.tapSectionsBackground()
            }

            Column {
                id: sections
                y: 6
                width: sectionsArea.width
                spacing: 2

                WeighingInLine {
                    width: sections.width
                    controller: view.controller
                }
                PortraitScaleBox {
                    width: sections.width
                    visible: !view.controller.useInputWeightInstead
                    controller: view.controller
                }
                InputWeighingSection {
                    width: sections.width - 16 * view.u
                    x: 8 * view.u
                    visible: view.controller.useInputWeightInstead
                    controller: view.controller
                }
                // The main camera while photos are taken at weighing; a tap selects the camera section.
                CameraConnectionBox {
                    objectName: "cameraBox"
                    width: sections.width
                    visible: view.controller.cameraBoxVisible && view.controller.cameras.isCameraEnabledOnWeigh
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
                    isHighlighted: view.controller.highlightCameraSection
                    isWaitingForWeight: view.controller.cameras.isMainCameraParked
                    secondaryCameraIndicator: view.cameraParts.strip
                    reconnectButton: view.cameraParts.reconnect
                    onTapped: view.controller.selectSection(WeighingController.Section.Camera)
                }
                CustomerSection {
                    objectName: "materialSection"
                    width: sections.width
                    visible: view.controller.productSectionVisible
                    avatar: "qrc:/Vantora/assets/images/material_icon.svg"
                    text: view.controller.materialName
                    hintText: view.controller.materialHint
                    isEnabled: view.controller.materialFieldEnabled
                    isHighlighted: view.controller.highlightProductSection
                    // The price the item is billed at; a tap asks the manager PIN to change it.
                    trailing: Rectangle {
                        objectName: "priceBox"
                        visible: view.controller.isPriceBoxVisible
                        width: priceText.implicitWidth + 10
                        height: priceText.implicitHeight + 4
                        radius: 4
                        color: view.controller.isPriceEditable ? ThemeConfig.editableFill : ThemeConfig.frameGrey
                        Text {
                            id: priceText
                            anchors.centerIn: parent
                            text: (view.controller.priceBoxText !== "" ? view.controller.priceBoxText + " / " : "")
                                  + view.controller.priceUnitText
                            color: ThemeConfig.primary
                            font.pixelSize: 11
                        }
                        MouseArea {
                            // The box is one small line high; the finger needs more.
                            anchors.centerIn: parent
                            width: Math.max(parent.width, 32)
                            height: Math.max(parent.height, 32)
                            enabled: view.controller.materialFieldEnabled
                            onClicked: view.controller.unitPrices.tapPriceBox()
                        }
                    }
                    onTapped: view.controller.selectSection(WeighingController.Section.Product)
                }
                Item {
                    id: vehicle
                    width: sections.width
                    // From the controller's rules, not from the children's `visible`: a child reads as hidden
                    // while its page is off screen, and the box would then stay hidden on return.
                    height: view.controller.truckFieldShown ? truckField.height
                                                            : (view.controller.carNumberSectionVisible ? carField.height : 0)
                    visible: view.controller.truckFieldShown || view.controller.carNumberSectionVisible

                    TruckField {
                        id: truckField
                        width: vehicle.width
                        visible: view.controller.truckFieldShown
                        controller: view.controller
                        onTruckTapped: view.controller.navigateToTruckList()
                    }
                    CarNumberField {
                        id: carField
                        width: vehicle.width
                        visible: !view.controller.truckFieldShown && view.controller.carNumberSectionVisible
                        controller: view.controller
                    }
                    Rectangle {
                        objectName: "vehicleToggle"
                        visible: view.controller.vehicleToggleVisible
                        width: 22 * view.u
                        height: width
                        radius: width / 2
                        x: 0.2 * vehicle.width - width
                        y: vehicle.height - height - 4
                        color: "white"
                        border.color: ThemeConfig.primary
                        border.width: 1
                        Image {
                            anchors.centerIn: parent
                            width: parent.width * 0.7
                            height: width
                            sourceSize.width: width
                            source: view.controller.customerVehicle.isTruckMode ? "qrc:/Vantora/assets/images/car_icon.svg"
                                                                : "qrc:/Vantora/assets/images/truck_ic.svg"
                        }
                        MouseArea {
                            // The round mark is drawn small; the finger needs more.
                            anchors.centerIn: parent
                            width: Math.max(parent.width, 32)
                            height: Math.max(parent.height, 32)
                            onClicked: view.controller.toggleVehicleMode()
                        }
                    }
                }
                Text {
                    objectName: "vehicleWeightLine"
                    visible: view.controller.vehicleWeightLineVisible
                    width: sections.width - 10 * view.u
                    horizontalAlignment: Text.AlignRight
                    text: view.controller.vehicleWeightText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: Math.max(10, SizeHelper.detailFontSize)
                }
                CustomerField {
                    width: sections.width
                    controller: view.controller
                }
                CustomerSection {
                    objectName: "deductionSection"
                    width: sections.width
                    visible: view.controller.deductionSectionVisible
                    avatar: "qrc:/Vantora/assets/images/deduction_icon.svg"
                    text: view.controller.deductionText
                    hintText: view.controller.deductionHint
                    isEnabled: view.controller.deductionFieldEnabled
                    isHighlighted: view.controller.highlightDeductionSection
                    hasDeductions: view.controller.hasDeductions
                    trailing: Rectangle {
                        objectName: "clearDeductions"
                        width: 18
                        height: 18
                        radius: 9
                        color: ThemeConfig.grey500
                        Text {
                            anchors.centerIn: parent
                            text: "\u2715"
                            color: "white"
                            font.pixelSize: 10
                        }
                        MouseArea {
                            // Larger than the 18 px mark it sits on.
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            onClicked: view.controller.weightDeductions.clearCurrentWeightDeduction()
                        }
                    }
                    onTapped: view.controller.selectSection(WeighingController.Section.Deduction)
                    onDeductionDetailsTapped: view.controller.openDeductionDetails()
                    showQcFlag: view.controller.deductionQcFlagVisible
                    isQcRequested: view.controller.deductionQcRequested
                    isQcLocked: view.controller.deductionQcLocked
                    qcStatusOverride: view.controller.deductionQcOverride
                    qcResultStatus: view.controller.currentQcResult
                    qcRequestReason: view.controller.currentQcRequestReason
                    onQcToggled: view.controller.toggleQC()
                    onQcResultRequested: status => view.controller.openQcResult(status)
                }
                CustomerSection {
                    objectName: "packRow"
                    width: sections.width
                    visible: view.controller.packRowVisible
                    avatar: "qrc:/Vantora/assets/images/inventory_menu3.svg"
                    text: view.controller.packRowText
                    hintText: "ระบุแพ็ค"
                    isEnabled: !view.controller.packRowLocked
                    isHighlighted: view.controller.highlightPackSection
                    onTapped: view.controller.tapPackRow()
                }
            }
        }

        PortraitHotMenuPanel {
            id: panel
            x: body.width - panel.width
            height: body.height
            controller: view.controller
        }
    }

    Item {
        id: footerArea
        y: view.height - footerArea.height
        width: view.width
        height: 60 * view.uh

        OneTimedFooter {
            anchors.fill: parent
            visible: view.controller.isOneTimeWeighing
            controller: view.controller
        }
        Rectangle {
            objectName: "footerSave"
            anchors.fill: parent
            visible: !view.controller.isOneTimeWeighing
            // The weighing variant's own rule: a vehicle weighing without material needs none.
            color: view.controller.isSaveButtonEnabled ? view.tint : ThemeConfig.disabled
            Text {
                anchors.centerIn: parent
                text: view.controller.saveLabel
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16 * view.u
            }
            MouseArea {
                anchors.fill: parent
                enabled: view.controller.isSaveButtonEnabled
                onClicked: view.controller.pressSave()
            }
        }
    }
}
