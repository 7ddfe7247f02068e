pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The footer of a one-time bill built item by item. A: one save button; B: previous item, save the item
// at N, generate bill (k); C, while a saved item is corrected: back, preview (portrait), delete item.
// Buttons stand one pixel apart; blue is the sell tint in sell mode.
Item {
    id: footer

    required property WeighingController controller
    property bool landscape: false
    readonly property real u: SizeHelper.unitWidth
    readonly property color blue: footer.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property int state_: footer.controller.footerState

    objectName: "oneTimedFooter"
    implicitWidth: 360 * footer.u
    implicitHeight: 60 * SizeHelper.unitHeight

    component FooterButton: Rectangle {
        id: button
        property string label
        property bool active: true
        property color tint: footer.blue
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
            // Landscape: the landscape button size, shrunk to fit a narrow button.
            fontSizeMode: footer.landscape ? Text.Fit : Text.FixedSize
            minimumPixelSize: 8
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: footer.landscape ? SizeHelper.landscapeButtonFontSize : 14 * footer.u
        }
        MouseArea {
            anchors.fill: parent
            enabled: button.active
            onClicked: button.pressed()
        }
    }

    FooterButton {
        objectName: "footerSaveItem"
        visible: footer.state_ === WeighingController.FooterFirstLine
        width: footer.width
        label: footer.controller.saveItemLabel
        active: footer.controller.footerSaveEnabled
        onPressed: footer.controller.pressFooterSave()
    }

    Row {
        id: stateB
        visible: footer.state_ === WeighingController.FooterNewLine
        spacing: 1
        // Portrait: previous 1, save 4, the last a fixed width; landscape: 1, 2, 1.
        readonly property real lastWidth: footer.landscape ? (footer.width - 2) / 4 : 96 * footer.u
        readonly property real rest: footer.width - 2 - stateB.lastWidth
        readonly property real previousWidth: footer.landscape ? stateB.rest / 3 : stateB.rest / 5

        FooterButton {
            objectName: "footerPreviousItem"
            width: stateB.previousWidth
            label: footer.controller.previousItemLabel
            onPressed: footer.controller.pressPreviousItem()
        }
        FooterButton {
            objectName: "footerSaveItemAt"
            width: stateB.rest - stateB.previousWidth
            label: footer.controller.saveItemLabel
            active: footer.controller.footerSaveEnabled
            onPressed: footer.controller.pressFooterSave()
        }
        FooterButton {
            objectName: "footerGenerateBill"
            width: stateB.lastWidth
            tint: ThemeConfig.connectedGreen
            label: footer.controller.generateBillLabel
            onPressed: footer.controller.pressGenerateBill()
        }
    }

    Row {
        id: stateC
        visible: footer.state_ === WeighingController.FooterEditing
        spacing: 1
        // Portrait: back 4, preview 1, delete a fixed width; landscape: back 3, delete 1.
        readonly property bool withPreview: footer.controller.previewButtonVisible
        readonly property real lastWidth: footer.landscape ? (footer.width - 1) / 4 : 96 * footer.u
        readonly property real rest: footer.width - (stateC.withPreview ? 2 : 1) - stateC.lastWidth
        readonly property real backWidth: stateC.withPreview ? stateC.rest * 4 / 5 : stateC.rest

        FooterButton {
            objectName: "footerBack"
            width: stateC.backWidth
            label: footer.controller.backLabel
            onPressed: footer.controller.pressFooterBack()
        }
        Rectangle {
            objectName: "footerPreview"
            visible: stateC.withPreview
            width: stateC.rest - stateC.backWidth
            height: footer.height
            color: footer.blue
            Image {
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height) * 0.5
                height: width
                sourceSize.width: width
                sourceSize.height: width
                source: "qrc:/Vantora/assets/images/one_timed_transaction_preview_icon.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: footer.controller.pressFooterPreview()
            }
        }
        FooterButton {
            objectName: "footerDeleteItem"
            width: stateC.lastWidth
            tint: ThemeConfig.alertRed
            label: footer.controller.deleteItemLabel
            onPressed: footer.controller.pressFooterDelete()
        }
    }
}
