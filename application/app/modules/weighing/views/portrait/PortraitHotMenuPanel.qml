pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The hot-menu panel of the portrait layout: 90 units wide while shown, 0 otherwise. It shows the hot
// menu of the highlighted section.
Rectangle {
    id: panel

    required property WeighingController controller
    readonly property real u: SizeHelper.unitWidth
    readonly property color tint: panel.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary

    objectName: "hotMenuPanel"
    width: panel.controller.isHotMenuPanelVisible ? 90 * panel.u : 0
    color: ThemeConfig.hotMenuFill
    clip: true
    Behavior on width { NumberAnimation { duration: 100; easing.type: Easing.InQuad } }

    Item {
        anchors.fill: parent
        anchors.margins: 4
        visible: panel.controller.isHotMenuPanelVisible

        WeighingToolHotMenu {
            objectName: "scalePicker"
            visible: panel.controller.scalePickerVisible
            anchors.fill: parent
            rows: panel.controller.scalePickerRows
            emptyText: panel.controller.scaleFeed.displayConnectionState
            emptyActionText: Localizations.local.txtToolScales
            onItemTapped: (index) => panel.controller.scaleFeed.connectWeightScaleDevice(index)
            onEmptyActionTapped: panel.controller.openSavedScales()
        }
        WeighingToolHotMenu {
            objectName: "cameraPicker"
            visible: panel.controller.isCameraPickerShown
            anchors.fill: parent
            rows: panel.controller.cameras.cameraPickerRows
            onItemTapped: (index) => panel.controller.cameras.selectCamera(index)
        }
        ProductHotMenu {
            objectName: "materialPicker"
            tileNamePrefix: "materialPickerItem_"
            visible: panel.controller.highlightProductSection
            anchors.fill: parent
            labels: panel.controller.materialPickerNames
            enabledFlags: panel.controller.materialPickerEnabled
            allButtonColor: panel.tint
            onAllTapped: panel.controller.materialPickerAll()
            onItemTapped: (index) => panel.controller.tapMaterial(index)
        }
        NumberToolHotMenu {
            objectName: "carKeypad"
            visible: panel.controller.highlightCarNumberSection
            anchors.fill: parent
            allButtonColor: panel.tint
            onAllTapped: panel.controller.carKeypadAll()
            onSearchTapped: panel.controller.carKeypadSearch()
            onDigitTapped: (index) => panel.controller.carKeypadDigit(index)
            onDeleteTapped: panel.controller.carKeypadDelete()
        }
        NumberToolHotMenu {
            objectName: "customerKeypad"
            visible: panel.controller.highlightCustomerSection
            anchors.fill: parent
            allButtonColor: panel.tint
            onAllTapped: panel.controller.customerKeypadAll()
            onSearchTapped: panel.controller.customerKeypadSearch()
            onDigitTapped: (index) => panel.controller.customerKeypadDigit(index)
            onDeleteTapped: panel.controller.customerKeypadDelete()
        }
        ProductHotMenu {
            objectName: "deductionPicker"
            tileNamePrefix: "deductionPickerItem_"
            visible: panel.controller.highlightDeductionSection
            anchors.fill: parent
            labels: panel.controller.deductionPickerNames
            counts: panel.controller.deductionPickerCounts
            labelMaxLines: 99
            allButtonColor: panel.tint
            onAllTapped: panel.controller.deductionPickerAll()
            onItemTapped: (index) => panel.controller.tapDeduction(index)
        }
        Flickable {
            objectName: "itemIndexPicker"
            visible: panel.controller.highlightItemIndexSection
            anchors.fill: parent
            contentHeight: indexColumn.implicitHeight
            clip: true
            Column {
                id: indexColumn
                width: parent.width
                spacing: 6
                Repeater {
                    model: panel.controller.itemIndexButtonCount
                    delegate: Rectangle {
                        id: circle
                        required property int index
                        readonly property bool current: panel.controller.currentWeighingItemIndex === circle.index + 1
                        objectName: "itemIndexButton_" + (circle.index + 1)
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 40 * panel.u
                        height: width
                        radius: width / 2
                        color: circle.current ? ThemeConfig.primary : "white"
                        border.color: ThemeConfig.primary
                        border.width: 1
                        Text {
                            anchors.centerIn: parent
                            text: circle.index + 1
                            color: circle.current ? "white" : ThemeConfig.primary
                            font.bold: true
                            font.pixelSize: 14 * panel.u
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: panel.controller.tapItemIndex(circle.index + 1)
                        }
                    }
                }
            }
        }
    }
}
