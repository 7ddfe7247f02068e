pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The pending vehicle weighings without material, newest first, under their heading: a tap weighs the
// vehicle out, a swipe to the left deletes it (every entry of that vehicle) after a question. Nothing
// shows while there is none. The list does not scroll by itself: the screen around it does.
Column {
    id: widget
    required property WeighingInOutController controller
    property real textSize: 15
    readonly property var rows: widget.controller.noProductRows
    visible: widget.rows.length > 0

    Rectangle {
        objectName: "noProductHeading"
        width: widget.width
        height: 40
        color: ThemeConfig.primary
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 24
            elide: Text.ElideRight
            text: Localizations.local.txtInOutNoProductHeading
            color: "white"
            font.bold: true
            font.family: ThemeConfig.fontFamily
            font.pixelSize: widget.textSize
        }
    }

    Repeater {
        model: widget.rows
        delegate: SwipeDelegate {
            id: row
            required property int index
            required property var modelData
            objectName: "inOutNoProduct_" + row.index
            width: widget.width
            padding: 8
            onClicked: widget.controller.weighOutNoProduct(row.modelData.index)
            swipe.right: Rectangle {
                width: 72
                height: row.height
                // At the row's end; no anchor, since the row lets go of it while a removed entry leaves.
                x: row.width - width
                color: ThemeConfig.alertRed
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/Vantora/assets/images/advance_delete.svg"
                    sourceSize.width: 26
                    sourceSize.height: 26
                }
            }
            swipe.onCompleted: widget.controller.deleteNoProduct(row.modelData.index)
            readonly property bool deleting: widget.controller.deleting
            // The row springs back once the question has ended; a deleted entry leaves with the new list.
            onDeletingChanged: if (!row.deleting) row.swipe.close()
            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    Layout.preferredWidth: 56
                    spacing: 2
                    Image {
                        objectName: "noProductIcon"
                        Layout.alignment: Qt.AlignHCenter
                        source: row.modelData.isTruck ? "qrc:/Vantora/assets/images/truck_icon.svg"
                                                      : "qrc:/Vantora/assets/images/weigh_inout_icon.svg"
                        sourceSize.width: 32
                        sourceSize.height: 32
                    }
                    Label {
                        objectName: "noProductTime"
                        Layout.alignment: Qt.AlignHCenter
                        text: row.modelData.time
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: widget.textSize - 2
                    }
                }
                Label {
                    objectName: "noProductVehicle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: row.modelData.vehicle
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: widget.textSize
                    font.bold: true
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: ThemeConfig.divider
            }
        }
    }
}
