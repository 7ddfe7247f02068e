pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The printer for this print. Arguments: "printers" ([{name, isDefault, connectionType, address,
// paperSize}], in stored order), "selectedIndex" (the preselected row), "landscape". OK answers the chosen
// row's index; without printers the button answers true (go and add one). A tap outside or Escape closes
// it without an answer.
AppDialog {
    id: picker
    readonly property var printers: picker.dialogArguments.printers ?? []
    readonly property bool hasPrinters: picker.printers.length > 0
    property int selected: picker.dialogArguments.selectedIndex ?? 0

    dismissOnOutside: true
    dismissOnBack: true

    ColumnLayout {
        width: parent.width
        spacing: 8

        Label {
            objectName: "pickerTitle"
            Layout.fillWidth: true
            text: picker.hasPrinters ? "เลือกเครื่องพิมพ์" : "ท่านยังไม่ได้เพิ่มเครื่องพิมพ์"
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: picker.landscape ? 18 : 22
        }
        Repeater {
            model: picker.printers
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "printerRow" + row.index
                Layout.fillWidth: true
                implicitHeight: rowContent.implicitHeight + 12
                radius: 8
                color: row.index === picker.selected ? "#EEF2F8" : "white"
                TapHandler {
                    onTapped: picker.selected = row.index
                }
                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 8
                    spacing: 8
                    RadioButton {
                        objectName: "printerRadio" + row.index
                        checked: row.index === picker.selected
                        onClicked: picker.selected = row.index
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: nameLabel.implicitHeight
                            Label {
                                id: nameLabel
                                width: Math.min(nameLabel.implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                                text: row.modelData.name !== "" ? row.modelData.name : "-"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: "#324C7B"
                                font.family: "K2D"
                                font.weight: Font.Bold
                                font.pixelSize: 16
                            }
                            Label {
                                id: badge
                                objectName: "mainBadge" + row.index
                                x: nameLabel.width + 6
                                anchors.verticalCenter: nameLabel.verticalCenter
                                visible: row.modelData.isDefault === true
                                text: "Main"
                                color: "white"
                                font.pixelSize: 10
                                leftPadding: 5
                                rightPadding: 5
                                topPadding: 1
                                bottomPadding: 1
                                background: Rectangle {
                                    radius: 4
                                    color: "#324C7B"
                                }
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: row.modelData.address ?? ""
                            color: "#AAC5FA"
                            elide: Text.ElideRight
                            font.family: "K2D"
                            font.pixelSize: 12
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: row.modelData.paperSize ?? ""
                            color: "#AAC5FA"
                            font.family: "K2D"
                            font.pixelSize: 12
                        }
                    }
                    Label {
                        // The connection's mark: LAN, BT or USB.
                        text: row.modelData.connectionType === "Ethernet" ? "LAN"
                            : row.modelData.connectionType === "Bluetooth" ? "BT" : "USB"
                        color: "#324C7B"
                        font.family: "K2D"
                        font.weight: Font.Bold
                        font.pixelSize: 12
                    }
                }
            }
        }
        AppRoundButton {
            objectName: "pickerOk"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: picker.hasPrinters ? "ตกลง" : "ไปเพิ่มเครื่องพิมพ์"
            onClicked: picker.finish("ok", picker.hasPrinters ? picker.selected : true)
        }
    }
}
