pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One card of the QC waiting list: weigh-type icon, time and date; customer and car; the materials.
RowLayout {
    id: card
    property int index: -1
    property string typeIcon
    property string timeText
    property string dateText
    property string customerName
    property string carNumber
    property bool carVisible: false
    property var materialNames: []
    property var materialImages: []
    spacing: 12
    ColumnLayout {
        Layout.preferredWidth: 84
        spacing: 2
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            sourceSize.width: 36
            sourceSize.height: 36
            source: card.typeIcon
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: card.timeText
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 13
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 84
            elide: Text.ElideRight
            text: card.dateText
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 11
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Label {
            objectName: "qcCustomer" + card.index
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: card.customerName
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 15
        }
        Label {
            visible: card.carVisible
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: card.carNumber
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 13
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: card.materialNames.length
                delegate: Column {
                    id: material
                    required property int index
                    width: 56
                    spacing: 2
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 32
                        height: 32
                        radius: 16
                        color: "white"
                        border.width: 1
                        border.color: ThemeConfig.primary
                        clip: true
                        Image {
                            anchors.fill: parent
                            anchors.margins: 2
                            sourceSize.width: 64
                            sourceSize.height: 64
                            fillMode: Image.PreserveAspectCrop
                            source: card.materialImages[material.index]
                        }
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: card.materialNames[material.index]
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 11
                    }
                }
            }
        }
    }
}
