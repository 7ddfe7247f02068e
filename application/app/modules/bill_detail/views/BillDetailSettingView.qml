pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/bill-detail-setting": the four receipt texts of the chosen weigh type, buy and sell, on the menu's
// controller. "บันทึก" is enabled while both headers hold text.
ScreenPage {
    id: page
    required property BillDetailController controller
    title: Localizations.local.txtBillDetailTitle + page.controller.weighTitle
    landscape: page.controller.landscapeLayout

    // Positioners, not layouts: each part stands at the height it draws, so a box that grows by a line
    // pushes what follows down.
    component Field: Column {
        id: field
        required property int index
        property bool required_: false
        property int maxLength: 50
        property string text: ""
        property bool touched: false
        signal edited(string text)
        // Hands the typed text on; the field then shows what the controller kept (limits, lines).
        function take(typed: string) {
            if (typed === field.text) return
            field.touched = true
            field.edited(typed)
        }
        width: parent ? parent.width : 0
        spacing: 2
        Label {
            width: field.width
            text: (page.controller.labels[field.index] ?? "") + (field.required_ ? " *" : "")
            wrapMode: Text.Wrap
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
        // The controller keeps a header on one line and a footer within five.
        TextArea {
            id: input
            objectName: "billDetailField" + field.index
            width: field.width
            height: Math.max(44, input.implicitHeight)
            text: field.text
            wrapMode: TextEdit.Wrap
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 15
            leftPadding: 8
            rightPadding: 8
            topPadding: 10
            bottomPadding: 10
            background: Rectangle {
                color: "white"
                radius: 6
                border.width: 1
                border.color: ThemeConfig.outlineGrey
            }
            onTextChanged: { field.take(input.text); if (input.text !== field.text) input.text = field.text }
        }
        Item {
            width: field.width
            height: Math.max(error.implicitHeight, count.implicitHeight)
            Label {
                id: error
                objectName: "billDetailError" + field.index
                width: parent.width - count.width - 8
                text: field.required_ ? page.controller.headerError(field.index, field.touched, field.text) : ""
                wrapMode: Text.Wrap
                color: ThemeConfig.alertRed
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12
            }
            Label {
                id: count
                anchors.right: parent.right
                text: field.text.length + "/" + field.maxLength
                color: ThemeConfig.grey600
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 12
            }
        }
    }

    component Card: Rectangle {
        id: card
        required property string heading
        default property alias fields: inner.data
        Layout.fillWidth: true
        implicitHeight: bar.height + inner.height + 20
        radius: 10
        color: "white"
        clip: true
        Rectangle {
            id: bar
            width: parent.width
            height: 44
            color: ThemeConfig.primary
            Label {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: card.heading
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
        }
        Column {
            id: inner
            x: 12
            y: bar.height + 10
            width: parent.width - 24
            spacing: 10
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.bottomMargin: saveBar.height
        contentWidth: width
        contentHeight: cards.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: cards
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 14
            Card {
                heading: page.controller.weighTitle + " (" + Localizations.local.txtBillDetailBuy + ")"
                Field {
                    index: 0
                    required_: true
                    text: page.controller.topBillBuyer
                    onEdited: text => page.controller.topBillBuyer = text
                }
                Field {
                    index: 1
                    maxLength: 100
                    text: page.controller.bottomBillBuyer
                    onEdited: text => page.controller.bottomBillBuyer = text
                }
            }
            Card {
                heading: page.controller.weighTitle + " (" + Localizations.local.txtBillDetailSell + ")"
                Field {
                    index: 2
                    required_: true
                    text: page.controller.topBillSeller
                    onEdited: text => page.controller.topBillSeller = text
                }
                Field {
                    index: 3
                    maxLength: 100
                    text: page.controller.bottomBillSeller
                    onEdited: text => page.controller.bottomBillSeller = text
                }
            }
        }
    }

    Rectangle {
        id: saveBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 72
        color: "white"
        AppRoundButton {
            objectName: "billDetailSave"
            anchors.centerIn: parent
            width: parent.width - 32
            height: 52
            enabled: page.controller.isValid && !page.controller.isLoading
            style: page.controller.isValid ? "filled" : "grey"
            fontSize: 18
            text: page.controller.isLoading ? "..." : Localizations.local.txtBillDetailSave
            onClicked: page.controller.save()
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        visible: page.controller.isLoading
    }
}
