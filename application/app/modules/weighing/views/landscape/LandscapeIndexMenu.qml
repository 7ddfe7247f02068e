pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The item-index menu: one row per saved item of a one-time bill (weight, deduction, remainder and amount
// lines side by side), then the count and the total. A tap moves the whole left panel to that item.
ColumnLayout {
    id: indexMenu
    required property WeighingController controller
    // The weighing screen writes its total without grouping, the manual bill's switcher with it ("#,##0.00").
    property bool groupedTotal: false
    // A screen with its own rule for a chosen row takes the tap as `rowChosen`; otherwise the controller's.
    property bool forwardsRows: false
    signal rowChosen(int row)
    // Figures are grouped the same in every language: Myanmar's own locale would change the digits.
    readonly property var figureLocale: Qt.locale("en_US")
    // The numbered circle of a row and the width the line columns leave it.
    readonly property real badgeSide: SizeHelper.scaledWidth(12)
    readonly property real gap: SizeHelper.scaledWidth(1)
    readonly property real linesLeft: indexMenu.badgeSide + 3 * indexMenu.gap + 1
    spacing: 0
    ListView {
        id: rows
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: indexMenu.controller.indexMenuRows
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "indexRow" + row.modelData.number
            width: ListView.view.width
            height: lines.implicitHeight + 12
            color: row.modelData.isSelected ? "white" : "transparent"
            RowLayout {
                id: lines
                anchors.fill: parent
                anchors.margins: 6
                spacing: indexMenu.gap
                Rectangle {
                    Layout.preferredWidth: indexMenu.badgeSide
                    Layout.preferredHeight: indexMenu.badgeSide
                    Layout.alignment: Qt.AlignTop
                    radius: width / 2
                    border.color: ThemeConfig.primary
                    color: "transparent"
                    LandscapeMenuText {
                        anchors.centerIn: parent
                        text: row.modelData.number
                        font.pixelSize: SizeHelper.landscapeMenuTextFontSize
                    }
                }
                Column {
                    Layout.preferredWidth: (lines.width - indexMenu.linesLeft) * 5 / 11
                    LandscapeMenuText { text: row.modelData.name }
                    LandscapeMenuText { visible: row.modelData.hasDeduction; text: row.modelData.deductText }
                    LandscapeMenuText { visible: row.modelData.hasDeduction; text: "คงเหลือ" }
                    LandscapeMenuText { text: row.modelData.priceText }
                }
                Column {
                    Layout.preferredWidth: (lines.width - indexMenu.linesLeft) * 4 / 11
                    LandscapeMenuText { width: parent.width; alignRight: true; text: row.modelData.netText }
                    LandscapeMenuText { width: parent.width; alignRight: true; visible: row.modelData.hasDeduction; text: row.modelData.deductedText }
                    LandscapeMenuText { width: parent.width; alignRight: true; visible: row.modelData.hasDeduction; text: row.modelData.remainText }
                    LandscapeMenuText { width: parent.width; alignRight: true; text: row.modelData.amountText }
                }
                Column {
                    Layout.preferredWidth: (lines.width - indexMenu.linesLeft) * 2 / 11
                    LandscapeMenuText { width: parent.width; alignRight: true; text: row.modelData.unitText }
                    LandscapeMenuText { width: parent.width; alignRight: true; visible: row.modelData.hasDeduction; text: row.modelData.unitText }
                    LandscapeMenuText { width: parent.width; alignRight: true; visible: row.modelData.hasDeduction; text: row.modelData.unitText }
                    LandscapeMenuText { width: parent.width; alignRight: true; text: Localizations.local.txtBaht }
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ThemeConfig.outlineGrey }
            MouseArea {
                anchors.fill: parent
                onClicked: indexMenu.forwardsRows ? indexMenu.rowChosen(row.index)
                                                  : indexMenu.controller.selectIndexMenuRow(row.index)
            }
        }
    }
    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.primary }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 8
        LandscapeMenuText {
            objectName: "indexTotalCount"
            Layout.fillWidth: true
            text: "รวม " + indexMenu.controller.indexMenuCount + " รายการ"
        }
        LandscapeMenuText {
            objectName: "indexTotalAmount"
            Layout.fillWidth: true
            alignRight: true
            // The controller's text is already rounded to two places: grouping it changes no digit.
            text: indexMenu.groupedTotal ? Number(indexMenu.controller.indexMenuTotalText).toLocaleString(indexMenu.figureLocale, "f", 2)
                                         : indexMenu.controller.indexMenuTotalText
        }
        LandscapeMenuText { alignRight: true; text: Localizations.local.txtBaht }
    }
}
