pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantora

// The landscape list of the bill's lines: per row its number, material, weights and amount (with the
// deduction and what remains when it has one), and the total line under the list.
ColumnLayout {
    id: list

    required property WeighingDetailScreen screen
    readonly property real fontSize: SizeHelper.landscapeMenuItemFontSize

    spacing: 0

    component Cell: Text {
        color: ThemeConfig.primary
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: ThemeConfig.fontFamily
        font.pixelSize: list.fontSize
    }

    ListView {
        id: rows
        objectName: "detailLineList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: list.screen.lines
        delegate: Rectangle {
            id: row
            required property var modelData
            objectName: "detailLineRow_" + row.modelData.number
            width: rows.width
            height: content.height + 12
            color: row.modelData.current ? "white" : "transparent"

            Row {
                id: content
                x: 6
                y: 6
                spacing: 8
                readonly property real badge: SizeHelper.landscapeSubHeadingFontSize * 2
                readonly property real unitWidth: list.fontSize * 5
                readonly property real free: row.width - 12 - content.badge - content.unitWidth - 3 * content.spacing
                Rectangle {
                    width: content.badge
                    height: content.badge
                    radius: width / 2
                    color: ThemeConfig.primary
                    Text {
                        anchors.centerIn: parent
                        text: row.modelData.number
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeSubHeadingFontSize
                    }
                }
                Column {
                    width: content.free * 0.55
                    spacing: 2
                    Cell { width: parent.width; text: row.modelData.name; font.bold: true }
                    Cell { width: parent.width; visible: row.modelData.hasDeduction; text: row.modelData.deductLabel }
                    Cell { width: parent.width; visible: row.modelData.hasDeduction; text: "คงเหลือ" }
                    Cell { width: parent.width; text: row.modelData.priceText }
                }
                Column {
                    width: content.free * 0.45
                    spacing: 2
                    Cell { width: parent.width; horizontalAlignment: Text.AlignRight; text: row.modelData.netText; font.bold: true }
                    Cell { width: parent.width; horizontalAlignment: Text.AlignRight; visible: row.modelData.hasDeduction; text: row.modelData.deductionText }
                    Cell { width: parent.width; horizontalAlignment: Text.AlignRight; visible: row.modelData.hasDeduction; text: row.modelData.remainingText }
                    Cell { objectName: "detailLineAmount"; width: parent.width; horizontalAlignment: Text.AlignRight; text: row.modelData.amountText }
                }
                Column {
                    width: content.unitWidth
                    spacing: 2
                    Cell { width: parent.width; text: row.modelData.unitText; font.bold: true }
                    Cell { width: parent.width; visible: row.modelData.hasDeduction; text: row.modelData.unitText }
                    Cell { width: parent.width; visible: row.modelData.hasDeduction; text: row.modelData.unitText }
                    Cell { width: parent.width; text: Localizations.local.txtBaht }
                }
            }
            Rectangle {
                visible: !row.modelData.last
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: ThemeConfig.primaryFrame
            }
            MouseArea {
                anchors.fill: parent
                onClicked: list.screen.chooseLine(row.modelData.number)
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: ThemeConfig.primaryFrame
    }
    RowLayout {
        objectName: "detailTotalLine"
        Layout.fillWidth: true
        Layout.margins: 6
        spacing: 8
        Cell { Layout.fillWidth: true; text: list.screen.totalCountText; font.bold: true }
        Cell { objectName: "detailTotalAmount"; text: list.screen.totalAmountText; font.bold: true }
        Cell { text: Localizations.local.txtBaht; font.bold: true }
    }
}
