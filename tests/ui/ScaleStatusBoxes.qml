import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// Both scale status boxes for each case the test sets (a connection state's text and flag, or a weight
// variant), one row per case, for the window tests.
Page {
    id: page
    objectName: "scaleBoxesPage"
    property var cases: []
    background: Rectangle { color: "#DEEAFF" }

    Flickable {
        id: flick
        objectName: "boxesScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true
        ColumnLayout {
            id: column
            x: 8
            y: 8
            width: flick.width - 16
            spacing: 6
            Repeater {
                model: page.cases
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: row.modelData.label
                        font.pixelSize: 10
                    }
                    WeighingConnectionBox {
                        objectName: "portraitBox_" + row.index
                        Layout.fillWidth: true
                        Layout.preferredHeight: 100
                        weight: row.modelData.weight
                        fallbackWeight: row.modelData.fallback
                        isWeightScaleConnected: row.modelData.connected
                        connectionStatus: row.modelData.status
                        netWeight: row.modelData.net
                        isNetWeightVisible: row.modelData.net !== null
                        isLiveWeight: row.modelData.live
                        isSelected: row.modelData.selected
                    }
                    WeighingLandscapeConnectionBox {
                        objectName: "landscapeBox_" + row.index
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        weight: row.modelData.weight
                        fallbackWeight: row.modelData.fallback
                        isWeightScaleConnected: row.modelData.connected
                        connectionStatus: row.modelData.status
                        netWeight: row.modelData.net
                        isNetWeightVisible: row.modelData.net !== null
                        isLiveWeight: row.modelData.live
                        isSelected: row.modelData.selected
                        leading: Component {
                            Label {
                                text: "Scale " + (row.index + 1)
                                font.pixelSize: 10
                            }
                        }
                    }
                }
            }
        }
    }
}
