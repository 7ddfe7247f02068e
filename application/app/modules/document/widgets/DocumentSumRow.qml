import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One sum row of a stored document: the label (and its smaller second line) at the end, the amount box
// (grey when highlighted) and "บาท"; the net row underlines its amount on a light-blue band.
Rectangle {
    id: row
    property string label
    property string subTitle
    property string amount
    property bool highlight: false
    property bool net: false
    property real boxWidth: 110
    Layout.fillWidth: true
    implicitHeight: cells.implicitHeight + (row.net ? 12 : 0)
    color: row.net ? ThemeConfig.documentBlue : "transparent"
    RowLayout {
        id: cells
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: row.net ? 4 : 0
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.label
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Label {
                visible: row.subTitle !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.subTitle
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 11
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }
        Rectangle {
            Layout.preferredWidth: row.boxWidth
            Layout.preferredHeight: 32
            radius: 6
            color: row.highlight ? ThemeConfig.documentGrey : ThemeConfig.documentBlue
            Label {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 8
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: row.amount
                elide: Text.ElideRight
                font.underline: row.net
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }
        Label {
            text: "บาท"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
    }
}
