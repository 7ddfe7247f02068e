pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The landscape grid of the shop's deductions: five to a row, a white circle with the deduction's icon
// and the count already chosen for the current item as a badge, the name under it.
ColumnLayout {
    id: grid
    property var labels: []
    property var counts: []
    // The icon of each deduction, in the order of `labels`; none given: the deduction icon for all.
    property var icons: []
    signal itemTapped(int index)
    spacing: 8

    Text {
        Layout.margins: 12
        text: Localizations.local.txtDeductTitle
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.weight: Font.Medium
        font.pixelSize: SizeHelper.landscapeSubHeadingFontSize
    }
    GridView {
        id: cells
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        cellWidth: width / 5
        cellHeight: cellWidth / 0.72
        model: grid.labels.length
        delegate: Item {
            id: cell
            required property int index
            readonly property int count: grid.counts[cell.index] !== undefined ? grid.counts[cell.index] : 0
            objectName: "deduction_" + grid.labels[cell.index]
            width: cells.cellWidth
            height: cells.cellHeight
            Column {
                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 4
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(cell.width * 0.6, 64)
                    height: width
                    radius: width / 2
                    color: "white"
                    border.color: ThemeConfig.primary
                    border.width: 1
                    Image {
                        objectName: "deductionIcon_" + grid.labels[cell.index]
                        anchors.fill: parent
                        anchors.margins: parent.width * 0.22
                        sourceSize.width: width
                        fillMode: Image.PreserveAspectFit
                        source: grid.icons[cell.index] !== undefined ? grid.icons[cell.index]
                                                                     : "qrc:/Vantora/assets/images/deduction_icon.svg"
                    }
                    Rectangle {
                        objectName: "deductionBadge_" + grid.labels[cell.index]
                        visible: cell.count > 0
                        width: 20
                        height: 20
                        radius: 10
                        x: parent.width - 14
                        y: -6
                        color: ThemeConfig.primary
                        Text {
                            anchors.centerIn: parent
                            text: cell.count
                            color: "white"
                            font.pixelSize: 11
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: grid.labels[cell.index]
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: grid.itemTapped(cell.index)
            }
        }
    }
}
