import QtQuick
import QtQuick.Layouts
import Vantora

// The hot menus of the right panel in their order: scale picker, camera picker, material picker, vehicle
// keypad, truck list, customer keypad, deduction grid, item-index list. Each is there while its section
// flag is set; several share the height.
ColumnLayout {
    id: menus
    required property WeighingController controller
    // The scale picker of the weighing screens; a screen with its own weight menu turns it off.
    property bool scalePickerEnabled: true
    property bool groupedIndexTotal: false
    // The deduction icons, when the screen gives them; and the item switcher's rows handed to the screen.
    property var deductionIcons: []
    property bool forwardsIndexRows: false
    signal indexRowChosen(int row)
    readonly property color tint: menus.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    spacing: 0

    WeighingToolHotLandscapeMenu {
        objectName: "scaleHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.scalePickerEnabled && menus.controller.isScalePickerShown
        rows: menus.controller.scalePickerRows
        pickerTitle: menus.controller.scaleFeed.weightScales.length > 0 ? Localizations.local.txtSelectScaleTitle : ""
        emptyText: menus.controller.scaleFeed.displayConnectionState
        emptyActionText: Localizations.local.txtToolScales
        onItemTapped: (index) => menus.controller.scaleFeed.connectWeightScaleDevice(index)
        onEmptyActionTapped: menus.controller.openSavedScales()
    }
    WeighingToolHotLandscapeMenu {
        objectName: "cameraHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.isCameraPickerShown
        rows: menus.controller.cameras.cameraPickerRows
        pickerTitle: menus.controller.cameras.isCameraPickerTitleShown ? Localizations.local.txtSelectCameraTitle : ""
        onItemTapped: (index) => menus.controller.cameras.selectCamera(index)
    }
    ProductSearchLandscapeHotMenu {
        objectName: "productHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.highlightProductSection
        host: menus.controller.productSearchHost
        accentColor: menus.tint
        usePlaceholderImages: menus.controller.isOfflineModeEnabled
        imageIconEnabled: menus.controller.isProductImageIconEnabled
    }
    Loader {
        id: carLoader
        objectName: "carSearchHotMenuLoader"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: active
        active: menus.controller.searchMenus.carListShown && menus.controller.searchMenus.carMenu !== null
        // qmllint disable unqualified
        sourceComponent: CarSearchLandscapeHotMenu {
            objectName: "carSearchHotMenu"
            menu: menus.controller.searchMenus.carMenu
        }
        // qmllint enable unqualified
    }
    LandscapeNumberPad {
        objectName: "carHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.highlightCarNumberSection && !carLoader.active
        allButtonColor: menus.tint
        onDigit: (keyIndex) => menus.controller.pressCarKey(keyIndex)
        onAll: menus.controller.openCarList()
        onSearch: menus.controller.searchCarFromKeypad()
        onRemove: menus.controller.deleteCarKeys()
    }
    Loader {
        objectName: "truckSearchHotMenuLoader"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: active
        active: menus.controller.searchMenus.truckListShown && menus.controller.searchMenus.truckMenu !== null
        // qmllint disable unqualified
        sourceComponent: TruckSearchLandscapeHotMenu {
            objectName: "truckSearchHotMenu"
            menu: menus.controller.searchMenus.truckMenu
        }
        // qmllint enable unqualified
    }
    // The customer section's list, while it is open; the keypad otherwise. (The lists read this file's ids
    // unqualified: Qt 6.4's Loader cannot create a bound inline component.)
    Loader {
        id: customerLoader
        objectName: "customerSearchHotMenuLoader"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: active
        active: menus.controller.searchMenus.customerListShown && menus.controller.searchMenus.customerMenu !== null
        // qmllint disable unqualified
        sourceComponent: CustomerSearchLandscapeHotMenu {
            objectName: "customerSearchHotMenu"
            menu: menus.controller.searchMenus.customerMenu
            accentColor: menus.tint
        }
        // qmllint enable unqualified
    }
    LandscapeNumberPad {
        objectName: "customerHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.highlightCustomerSection && !customerLoader.active
        allButtonColor: menus.tint
        onDigit: (keyIndex) => menus.controller.pressCustomerKey(keyIndex)
        onAll: menus.controller.openCustomerList()
        onSearch: menus.controller.searchCustomerFromKeypad()
        onRemove: menus.controller.deleteCustomerKeys()
    }
    DeductHotMenuLandscape {
        objectName: "deductionHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.highlightDeductionSection
        labels: menus.controller.deductionPickerNames
        counts: menus.controller.deductionPickerCounts
        icons: menus.deductionIcons
        onItemTapped: (index) => menus.controller.tapDeduction(index)
    }
    LandscapeIndexMenu {
        objectName: "indexHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.controller.highlightItemIndexSection
        controller: menus.controller
        groupedTotal: menus.groupedIndexTotal
        forwardsRows: menus.forwardsIndexRows
        onRowChosen: (row) => menus.indexRowChosen(row)
    }
    // Keeps the menus at the top when none fills the panel.
    Item {
        Layout.fillHeight: true
        visible: !(menus.scalePickerEnabled && menus.controller.isScalePickerShown) && !menus.controller.isCameraPickerShown
                 && !menus.controller.highlightProductSection
                 && !menus.controller.highlightCarNumberSection && !menus.controller.highlightCustomerSection
                 && !menus.controller.highlightTruckSection
                 && !menus.controller.highlightItemIndexSection && !menus.controller.highlightDeductionSection
    }
}
