import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The scale in portrait layouts and the scale editor: the scale picture with its connection dot, the
// seven-segment read-out (or the status text while not connected) and the optional net-weight line.
// It holds no state: the screen passes everything in and the box follows.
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
    // Shown above the scale picture (for example the scale's name).
    property Component leading: null
    property color backgroundColor: "white"
    // A box without a tap handler does not react to presses.
    property bool tappable: false
    signal tapped()

    readonly property color primary: ThemeConfig.primary
    readonly property bool statusShown: WeighingUtil.statusShown(box.isWeightScaleConnected, box.connectionStatus)
    readonly property string readoutText: WeighingUtil.readout(box.weight, box.fallbackWeight)
    readonly property real inset: box.backgroundColor.a === 0 ? 0 : 8

    implicitHeight: 100
    implicitWidth: 360
    enabled: box.tappable
    onClicked: box.tapped()
    padding: box.inset

    background: Rectangle {
        radius: 15
        color: box.backgroundColor
    }

    contentItem: RowLayout {
        spacing: 8

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: box.availableWidth * 0.2
            spacing: 4
            Loader {
                Layout.alignment: Qt.AlignHCenter
                active: box.leading !== null
                visible: active
                sourceComponent: box.leading
            }
            Rectangle {
                objectName: "scaleIconRing"
                Layout.alignment: Qt.AlignHCenter
                readonly property real side: Math.min(48, Math.max(24, box.height - 40))
                implicitWidth: side + 6
                implicitHeight: side + 6
                radius: width / 2
                color: "transparent"
                border.width: box.isSelected ? 2 : 0
                border.color: "blue"
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.side
                    height: parent.side
                    radius: width / 2
                    color: "white"
                    Image {
                        anchors.fill: parent
                        anchors.margins: 4
                        source: "qrc:/Vantora/assets/images/weighing_icon.svg"
                        sourceSize.width: 96
                        sourceSize.height: 96
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }
            Rectangle {
                objectName: "connectionDot"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: box.isWeightScaleConnected ? ThemeConfig.green800 : ThemeConfig.red600
            }
        }

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            spacing: 2

            Rectangle {
                objectName: "readoutPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 12
                color: box.isLiveWeight ? "white" : Qt.rgba(0.62, 0.62, 0.62, 0.25)
                border.width: box.isSelected ? 2 : 1
                border.color: box.isSelected ? "blue" : ThemeConfig.outlineGreySoft

                Label {
                    objectName: "statusText"
                    anchors.fill: parent
                    anchors.margins: 6
                    visible: box.statusShown
                    text: box.statusShown ? String(box.connectionStatus) : ""
                    color: box.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 22
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                }
                SevenSegmentDisplay {
                    objectName: "readout"
                    anchors.fill: parent
                    anchors.margins: 6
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
                    font.pixelSize: 14
                }
                Label {
                    objectName: "netWeightValue"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: WeighingUtil.netWeight(box.netWeight) + " " + Localizations.local.txtUnitKilograms
                    color: box.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 14
                }
            }
        }
    }
}
