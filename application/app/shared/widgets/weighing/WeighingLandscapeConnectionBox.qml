import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The scale in the landscape weighing layout: the leading view (required) over the scale picture and
// its dot, beside the read-out or the status text and the optional net-weight line. Always transparent;
// the selection is drawn in the primary colour.
AbstractButton {
    id: box
    property var weight: null
    property var fallbackWeight: null
    property bool isWeightScaleConnected: false
    property var connectionStatus: null
    property var netWeight: null
    property bool isNetWeightVisible: false
    property bool isLiveWeight: true
    property bool isSelected: false
    required property Component leading
    property bool tappable: false
    signal tapped()

    readonly property color primary: ThemeConfig.primary
    readonly property bool statusShown: WeighingUtil.statusShown(box.isWeightScaleConnected, box.connectionStatus)
    readonly property string readoutText: WeighingUtil.readout(box.weight, box.fallbackWeight)

    implicitHeight: 40
    implicitWidth: 400
    enabled: box.tappable
    onClicked: box.tapped()
    padding: 0

    background: Rectangle {
        radius: 15
        color: "transparent"
    }

    contentItem: RowLayout {
        spacing: 4

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: box.availableWidth * 0.2
            spacing: 1
            Loader {
                Layout.alignment: Qt.AlignHCenter
                sourceComponent: box.leading
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 3
                Rectangle {
                    objectName: "scaleIconRing"
                    readonly property real side: Math.max(12, Math.min(28, box.height - 16))
                    implicitWidth: side + 4
                    implicitHeight: side + 4
                    radius: width / 2
                    color: "transparent"
                    border.width: box.isSelected ? 2 : 0
                    border.color: box.primary
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.side
                        height: parent.side
                        radius: width / 2
                        color: "white"
                        Image {
                            anchors.fill: parent
                            anchors.margins: 2
                            source: "qrc:/Vantora/assets/images/weighing_icon.svg"
                            sourceSize.width: 64
                            sourceSize.height: 64
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                }
                Rectangle {
                    objectName: "connectionDot"
                    implicitWidth: 6
                    implicitHeight: 6
                    radius: 3
                    color: box.isWeightScaleConnected ? ThemeConfig.green800 : ThemeConfig.red600
                }
            }
        }

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                objectName: "readoutPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 12
                color: box.isLiveWeight ? "white" : Qt.rgba(0.62, 0.62, 0.62, 0.25)
                border.width: box.isSelected ? 2 : 1
                border.color: box.isSelected ? box.primary : ThemeConfig.outlineGreySoft

                Label {
                    objectName: "statusText"
                    anchors.fill: parent
                    anchors.margins: 3
                    visible: box.statusShown
                    text: box.statusShown ? String(box.connectionStatus) : ""
                    color: box.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                SevenSegmentDisplay {
                    objectName: "readout"
                    anchors.fill: parent
                    anchors.margins: 3
                    visible: !box.statusShown
                    text: box.readoutText
                    color: box.primary
                    sizeFactor: WeighingUtil.sizeFactor(parent.width, box.readoutText)
                }
            }
            RowLayout {
                objectName: "netWeightLine"
                visible: box.isNetWeightVisible
                Layout.fillWidth: true
                Label {
                    text: Localizations.local.txtScaleNetWeight
                    color: box.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 10
                }
                Label {
                    objectName: "netWeightValue"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: WeighingUtil.netWeight(box.netWeight) + " " + Localizations.local.txtUnitKilograms
                    color: box.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 10
                }
            }
        }
    }
}
