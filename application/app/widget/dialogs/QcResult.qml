pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vantora

// The QC result of one bill line, read-only: the inspector and the result on its colour, up to six
// inspection photos, the inspector's comment and the weight deducted. A tap outside closes it.
// Arguments: "title", "color", "imageUrls", "inspector", "comment", "deduction", "landscape".
// A line without a result comes in white: its box is drawn grey with dark text, so that it reads.
AppDialog {
    id: qcResult
    readonly property var photos: (qcResult.dialogArguments.imageUrls || []).slice(0, 6)
    readonly property bool pending: qcResult.dialogArguments.dark === true
                                    || String(qcResult.dialogArguments.color || "#FFFFFF").toUpperCase() === "#FFFFFF"
    dismissOnOutside: true
    dismissOnBack: true
    padding: 16

    component ReadOnlyBox: Rectangle {
        id: box
        property string text
        property int lines: 1
        Layout.fillWidth: true
        implicitHeight: boxText.font.pixelSize * 1.5 * box.lines + 12
        radius: 6
        color: "white"
        border.width: 1
        border.color: "#C9C9C9"
        Text {
            id: boxText
            anchors.fill: parent
            anchors.margins: 6
            text: box.text === "" ? "-" : box.text
            horizontalAlignment: box.lines === 1 ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: box.lines === 1 ? Text.AlignVCenter : Text.AlignTop
            wrapMode: box.lines === 1 ? Text.NoWrap : Text.Wrap
            maximumLineCount: box.lines
            elide: Text.ElideRight
            color: "#324C7B"
            font.family: "K2D"
            font.pixelSize: 14
        }
    }

    ScrollView {
        id: scroll
        width: parent.width
        implicitHeight: Math.min(content.implicitHeight, Overlay.overlay ? Overlay.overlay.height * 0.8 : 600)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: content
            width: scroll.availableWidth
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.maximumWidth: content.width * 0.45
                    spacing: 4
                    Image {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        sourceSize.width: 40
                        source: "qrc:/Vantora/assets/images/qc.svg"
                    }
                    Label {
                        objectName: "qcResultInspector"
                        Layout.fillWidth: true
                        text: "ผู้ตรวจ : " + (qcResult.dialogArguments.inspector || "")
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "#324C7B"
                        font.family: "K2D"
                        font.pixelSize: 13
                    }
                }
                Rectangle {
                    objectName: "qcResultBanner"
                    Layout.fillWidth: true
                    Layout.preferredHeight: titleText.implicitHeight + 16
                    radius: 8
                    color: qcResult.pending ? "#E0E0E0" : qcResult.dialogArguments.color
                    border.width: 1
                    border.color: "#E0E0E0"
                    Text {
                        id: titleText
                        anchors.centerIn: parent
                        width: parent.width - 12
                        text: qcResult.dialogArguments.title || ""
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: qcResult.pending ? "#324C7B" : "white"
                        font.family: "K2D"
                        font.bold: true
                        font.pixelSize: 15
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#E0E0E0"
            }
            GridLayout {
                objectName: "qcResultPhotos"
                Layout.fillWidth: true
                visible: qcResult.photos.length > 0
                columns: 3
                columnSpacing: 6
                rowSpacing: 6
                Repeater {
                    model: qcResult.photos
                    delegate: Rectangle {
                        id: tile
                        required property string modelData
                        Layout.preferredWidth: (content.width - 12) / 3
                        Layout.preferredHeight: Layout.preferredWidth
                        radius: 8
                        color: "#EEEEEE"
                        clip: true
                        Image {
                            id: photo
                            anchors.fill: parent
                            // Through the app's image cache, decoded at the tile's size.
                            source: tile.modelData === "" ? "" : "image://network/" + encodeURIComponent(tile.modelData)
                            sourceSize.width: Math.ceil(tile.width * Screen.devicePixelRatio)
                            sourceSize.height: Math.ceil(tile.height * Screen.devicePixelRatio)
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: parent.width * 0.4
                            height: width
                            running: photo.status === Image.Loading
                            visible: running
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: photo.status === Image.Error
                            text: "\u26A0"
                            color: "#9E9E9E"
                            font.pixelSize: parent.width * 0.3
                        }
                    }
                }
            }
            Label {
                text: "หมายเหตุจาก QC"
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 14
            }
            ReadOnlyBox {
                objectName: "qcResultComment"
                text: qcResult.dialogArguments.comment || ""
                lines: 3
            }
            Label {
                text: "ปริมาณหัก"
                color: "#324C7B"
                font.family: "K2D"
                font.pixelSize: 14
            }
            ReadOnlyBox {
                objectName: "qcResultDeduction"
                text: qcResult.dialogArguments.deduction || ""
            }
        }
    }
}
