pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The line table of a stored document: "รายการ" over the column titles, one light-blue row per line
// ({title, quantity, unitPrice, value, isAsset}), "-" when there is none. `swipeable` gives each row the
// red "ลบ" action, answered by removeTapped(index).
ColumnLayout {
    id: table
    property var lines: []
    property bool swipeable: false
    signal removeTapped(int index)
    spacing: 2
    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: "รายการ"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 15
        }
        Repeater {
            model: ["จำนวน", "ราคา/หน่วย", "มูลค่าก่อนภาษี"]
            delegate: Label {
                id: columnTitle
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignRight
                text: columnTitle.modelData
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
        }
        Label { text: "บาท"; opacity: 0.5; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 13 }
    }
    Label {
        visible: table.lines.length === 0
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "-"
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
    }
    Repeater {
        model: table.lines
        delegate: SwipeDelegate {
            id: lineRow
            required property var modelData
            required property int index
            objectName: "storedLine" + lineRow.index
            Layout.fillWidth: true
            padding: 6
            swipe.enabled: table.swipeable
            background: Rectangle { color: ThemeConfig.documentBlue; radius: 4 }
            contentItem: RowLayout {
                spacing: 4
                Image {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: lineRow.modelData.isAsset
                    source: "qrc:/Vantora/assets/images/document_asset_ic.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                }
                Item { visible: !lineRow.modelData.isAsset; Layout.preferredWidth: 20 }
                Repeater {
                    model: [lineRow.modelData.title, lineRow.modelData.quantity, lineRow.modelData.unitPrice, lineRow.modelData.value]
                    delegate: Label {
                        required property string modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                        text: modelData
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: index === 0 ? 2 : 1
                        wrapMode: index === 0 ? Text.Wrap : Text.NoWrap
                    }
                }
                Label { text: "บาท"; color: ThemeConfig.primary; font.family: ThemeConfig.fontFamily; font.pixelSize: 13 }
            }
            swipe.right: Button {
                objectName: "storedLineDelete" + lineRow.index
                x: lineRow.width - width
                height: lineRow.height
                width: lineRow.width * 0.4
                text: "ลบ"
                background: Rectangle { color: ThemeConfig.documentRed }
                onClicked: { lineRow.swipe.close(); table.removeTapped(lineRow.index) }
            }
        }
    }
}
