pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/document_vat_list": the weighed bill lines a VAT document is built from, by day and bill, with the
// check rules and the buttons of the flow. Everything shown comes from the controller's `vatList` map.
ScreenPage {
    id: page
    required property DocumentController controller
    readonly property var list: page.controller.vatList
    readonly property real inset: page.landscape ? 24 : 16
    title: page.list.title
    landscape: page.controller.landscape
    loading: page.list.loading

    // Once per push, not on every rebuild.
    Component.onCompleted: page.controller.init()

    ColumnLayout {
        id: searchArea
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.leftMargin: page.inset
        anchors.rightMargin: page.inset
        spacing: 8

        // The sale flow: the day of the bills.
        Rectangle {
            objectName: "vatListDate"
            visible: page.list.saleFlow
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            radius: 10
            color: "white"
            border.color: ThemeConfig.fieldBorder
            Label {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: dateIcon.left
                anchors.verticalCenter: parent.verticalCenter
                text: page.list.searchDate
                elide: Text.ElideRight
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Image {
                id: dateIcon
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/Vantora/assets/images/calendar_ic.svg"
                sourceSize.width: 20
                sourceSize.height: 20
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.pickSearchDate()
            }
        }
        // The purchase flow: the keyword and the day windows.
        RowLayout {
            visible: !page.list.saleFlow
            Layout.fillWidth: true
            spacing: 8
            XTextSearchField {
                objectName: "vatListSearch"
                Layout.fillWidth: true
                hintText: "เลขบิล/ชื่อลูกค้า"
                text: page.list.keyword
                onEdited: (text) => page.controller.searchTransactions(text)
            }
            Repeater {
                model: page.list.showDayWindows ? [{ "label": "30 วัน", "days": 30 }, { "label": "7 วัน", "days": 7 }, { "label": "วันนี้", "days": 1 }] : []
                delegate: Rectangle {
                    id: windowButton
                    required property var modelData
                    readonly property bool chosen: page.list.selectedDay === windowButton.modelData.days
                    objectName: "vatListDays" + windowButton.modelData.days
                    Layout.preferredHeight: 40
                    Layout.preferredWidth: page.landscape ? 84 : 56
                    radius: 10
                    color: windowButton.chosen ? ThemeConfig.primary : "white"
                    border.color: ThemeConfig.primary
                    Label {
                        anchors.centerIn: parent
                        text: windowButton.modelData.label
                        color: windowButton.chosen ? "white" : ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { page.forceActiveFocus(); page.controller.chooseDayWindow(windowButton.modelData.days) }
                    }
                }
            }
        }
    }

    ListView {
        id: days
        objectName: "vatListDaysList"
        anchors.top: searchArea.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !page.list.loading
        clip: true
        model: page.list.days
        // Room under the last day for the buttons over the list (Qt 6.4 never makes a bound footer).
        bottomMargin: 88
        onDragEnded: {
            if (page.list.refreshEnabled && days.contentY < days.originY - 64)
                page.controller.refreshTransactions()
        }
        delegate: ColumnLayout {
            id: dayGroup
            required property var modelData
            width: days.width
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                color: ThemeConfig.primary
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: page.inset
                    anchors.verticalCenter: parent.verticalCenter
                    text: dayGroup.modelData.title
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
            }
            Repeater {
                model: dayGroup.modelData.bills
                delegate: ColumnLayout {
                    id: billTile
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        objectName: "vatListBill" + billTile.modelData.code
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        color: "white"
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: page.inset
                            anchors.rightMargin: page.inset
                            spacing: 8
                            Image {
                                source: billTile.modelData.icon
                                sourceSize.width: 22
                                sourceSize.height: 22
                            }
                            Label {
                                text: billTile.modelData.code
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.weight: Font.Medium
                                font.pixelSize: 14
                            }
                            Rectangle {
                                visible: billTile.modelData.pill !== ""
                                Layout.preferredWidth: pillText.implicitWidth + 16
                                Layout.preferredHeight: 22
                                radius: 11
                                color: billTile.modelData.pill === "ขาย" ? ThemeConfig.sellingPrimary : ThemeConfig.primary
                                Label {
                                    id: pillText
                                    anchors.centerIn: parent
                                    text: billTile.modelData.pill
                                    color: "white"
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 12
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                text: billTile.modelData.customer
                                elide: Text.ElideRight
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                            }
                            Chevron {
                                rotation: billTile.modelData.expanded ? 0 : -90
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.controller.toggleBillExpanded(billTile.modelData.day, billTile.modelData.bill)
                        }
                    }
                    Repeater {
                        model: billTile.modelData.expanded ? billTile.modelData.lines : []
                        delegate: Rectangle {
                            id: lineRow
                            required property var modelData
                            objectName: "vatListLine" + lineRow.modelData.day + "_" + lineRow.modelData.bill + "_" + lineRow.modelData.line
                            Layout.fillWidth: true
                            Layout.preferredHeight: 56
                            color: ThemeConfig.documentBlue
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: page.inset
                                anchors.rightMargin: page.inset
                                spacing: 8
                                Rectangle {
                                    objectName: "vatListCheck"
                                    Layout.preferredWidth: 22
                                    Layout.preferredHeight: 22
                                    radius: 5
                                    color: lineRow.modelData.checked ? ThemeConfig.primary
                                                                     : (lineRow.modelData.enabled ? "white" : ThemeConfig.documentGrey)
                                    border.color: lineRow.modelData.enabled ? ThemeConfig.primary : ThemeConfig.documentGrey
                                    Image {
                                        anchors.centerIn: parent
                                        visible: lineRow.modelData.checked || lineRow.modelData.taxMark
                                        source: "qrc:/Vantora/assets/images/check_white_ic.svg"
                                        sourceSize.width: 16
                                        sourceSize.height: 16
                                    }
                                }
                                Rectangle {
                                    Layout.preferredWidth: 36
                                    Layout.preferredHeight: 36
                                    radius: 18
                                    color: "white"
                                    border.color: ThemeConfig.primary
                                    clip: true
                                    Image {
                                        id: material
                                        anchors.fill: parent
                                        anchors.margins: 3
                                        fillMode: Image.PreserveAspectFit
                                        source: lineRow.modelData.image !== "" ? lineRow.modelData.image : "qrc:/Vantora/assets/images/suggest_no_image.svg"
                                        sourceSize.width: 36
                                        sourceSize.height: 36
                                        onStatusChanged: if (material.status === Image.Error) material.source = "qrc:/Vantora/assets/images/suggest_no_image.svg"
                                    }
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: lineRow.modelData.name
                                    elide: Text.ElideRight
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 14
                                }
                                ColumnLayout {
                                    spacing: 0
                                    Label {
                                        Layout.alignment: Qt.AlignRight
                                        text: lineRow.modelData.weight
                                        color: ThemeConfig.primary
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 13
                                    }
                                    Label {
                                        Layout.alignment: Qt.AlignRight
                                        text: lineRow.modelData.price
                                        color: ThemeConfig.primary
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 12
                                    }
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: lineRow.modelData.enabled
                                onClicked: page.controller.tapLine(lineRow.modelData.day, lineRow.modelData.bill, lineRow.modelData.line)
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "vatListEmpty"
        anchors.centerIn: days
        visible: page.list.empty
        spacing: 8
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: 72
            sourceSize.height: 72
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "ไม่มีข้อมูล"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 15
        }
    }

    // The totals bar over the list.
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: page.inset
        spacing: 8
        Repeater {
            model: [
                { "name": "vatListPurchase", "text": page.list.purchaseText, "shown": page.list.showPurchase, "fill": true },
                { "name": "vatListSkip", "text": "ข้าม", "shown": page.list.showSkip, "fill": !page.list.showSale },
                { "name": "vatListSale", "text": "ออก VAT ขาย", "shown": page.list.showSale, "fill": true }
            ]
            delegate: Rectangle {
                id: barButton
                required property var modelData
                objectName: barButton.modelData.name
                visible: barButton.modelData.shown
                Layout.fillWidth: barButton.modelData.fill
                Layout.preferredWidth: barButton.modelData.fill ? -1 : 96
                Layout.preferredHeight: 48
                radius: 24
                color: barButton.modelData.name === "vatListSkip" ? "white" : ThemeConfig.primary
                border.color: ThemeConfig.primary
                Label {
                    anchors.centerIn: parent
                    text: barButton.modelData.text
                    color: barButton.modelData.name === "vatListSkip" ? ThemeConfig.primary : "white"
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (barButton.modelData.name === "vatListPurchase") page.controller.purchaseTapped()
                        else if (barButton.modelData.name === "vatListSale") page.controller.saleTapped()
                        else page.controller.skipTapped()
                    }
                }
            }
        }
    }
}
