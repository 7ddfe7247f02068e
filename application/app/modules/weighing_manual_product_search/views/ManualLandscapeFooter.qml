pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// The action footer of the manual bill's right panel. A, while an earlier item is edited: back (3),
// delete item (1). B, a new item after saved ones: previous item (1), save the item at i (2), then
// generate bill (1) or the pack / number-pad switch. C: save item over the whole width, and the switch.
// Buttons stand one pixel apart; the save buttons follow validateManual.
Rectangle {
    id: footer
    required property WeighingController controller
    // The same object as the manual bill's landscape controller: its own rules and actions.
    required property WeighingManualProductSearchLandscapeController screen
    readonly property int layout: footer.screen.manualFooterLayout
    readonly property color tint: footer.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property real switchWidth: SizeHelper.scaledWidth(60)

    objectName: "manualFooter"
    color: ThemeConfig.landscapePanelFill

    component FooterButton: Rectangle {
        id: button
        property string label
        property bool active: true
        property color tint: footer.tint
        signal pressed()
        height: footer.height
        color: button.active ? button.tint : ThemeConfig.disabled
        Text {
            anchors.fill: parent
            anchors.margins: 4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            text: button.label
            color: "white"
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: SizeHelper.landscapeButtonFontSize
        }
        MouseArea {
            anchors.fill: parent
            enabled: button.active
            onClicked: button.pressed()
        }
    }

    component PackSwitch: Rectangle {
        height: footer.height
        width: footer.switchWidth
        color: ThemeConfig.sellingPrimary
        Image {
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height) * 0.55
            height: width
            sourceSize.width: width
            sourceSize.height: width
            source: footer.controller.isPackSelectionEnabled ? "qrc:/Vantora/assets/images/inventory_sale_ic.svg"
                                                             : "qrc:/Vantora/assets/images/numpad_icon.svg"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: footer.screen.pressManualPackSwitch()
        }
    }

    Row {
        objectName: "manualFooterA"
        visible: footer.layout === WeighingManualProductSearchLandscapeController.ManualFooterA
        spacing: 1
        FooterButton {
            objectName: "manualFooterBack"
            width: (footer.width - 1) * 3 / 4
            label: footer.controller.backLabel
            onPressed: footer.screen.pressManualBack()
        }
        FooterButton {
            objectName: "manualFooterDelete"
            width: (footer.width - 1) / 4
            tint: ThemeConfig.alertRed
            label: footer.controller.deleteItemLabel
            onPressed: footer.screen.pressManualDelete()
        }
    }

    Row {
        id: layoutB
        objectName: "manualFooterB"
        visible: footer.layout === WeighingManualProductSearchLandscapeController.ManualFooterB
        spacing: 1
        readonly property bool withSwitch: footer.screen.isManualPackSwitchShown
        // Previous 1, save 2 and generate bill 1; with the switch in its place, previous 1 and save 2.
        readonly property real share: layoutB.withSwitch ? (footer.width - 2 - footer.switchWidth) / 3 : (footer.width - 2) / 4
        FooterButton {
            objectName: "manualFooterPrevious"
            width: layoutB.share
            label: footer.controller.previousItemLabel
            onPressed: footer.screen.pressManualPreviousItem()
        }
        FooterButton {
            objectName: "manualFooterSaveAt"
            width: layoutB.share * 2
            label: footer.screen.manualSaveLabel
            active: footer.screen.isManualSaveEnabled
            onPressed: footer.screen.pressManualSave()
        }
        PackSwitch {
            objectName: "manualFooterPackSwitchB"
            visible: layoutB.withSwitch
        }
        FooterButton {
            objectName: "manualFooterGenerateBill"
            visible: !layoutB.withSwitch
            width: layoutB.share
            tint: ThemeConfig.connectedGreen
            label: footer.screen.manualGenerateBillLabel
            onPressed: footer.screen.pressManualGenerateBill()
        }
    }

    Row {
        objectName: "manualFooterC"
        visible: footer.layout === WeighingManualProductSearchLandscapeController.ManualFooterC
        spacing: 1
        FooterButton {
            objectName: "manualFooterSave"
            width: footer.width - (footer.screen.isManualPackSwitchShown ? footer.switchWidth + 1 : 0)
            label: footer.screen.manualSaveLabel
            active: footer.screen.isManualSaveEnabled
            onPressed: footer.screen.pressManualSave()
        }
        PackSwitch {
            objectName: "manualFooterPackSwitchC"
            visible: footer.screen.isManualPackSwitchShown
        }
    }
}
