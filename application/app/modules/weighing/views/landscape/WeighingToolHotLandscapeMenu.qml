pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The saved-device picker of the right panel: a title and a four-column grid of white buttons, a border on
// the device in use and "Main" on the default one.
ColumnLayout {
    id: picker
    property var labels: []
    property var defaults: []
    property string selectedName: ""
    property string pickerTitle: ""
    signal itemTapped(int index)
    spacing: 8

    Text {
        Layout.margins: 12
        visible: picker.pickerTitle !== ""
        text: picker.pickerTitle
        color: "#324C7B"
        font.family: "K2D"
        font.weight: Font.Medium
        font.pixelSize: SizeHelper.landscapeSubHeadingFontSize
    }
    GridView {
        id: grid
        Layout.fillWidth: true
        Layout.fillHeight: true
        cellWidth: width / 4
        cellHeight: cellWidth / 0.8
        clip: true
        model: picker.labels.length
        delegate: Item {
            id: cell
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            Rectangle {
                objectName: "deviceButton_" + picker.labels[cell.index]
                anchors.fill: parent
                anchors.margins: 6
                radius: 6
                color: "white"
                border.width: picker.labels[cell.index] === picker.selectedName ? 2 : 0
                border.color: "#324C7B"
                Text {
                    anchors.fill: parent
                    anchors.margins: 6
                    text: picker.labels[cell.index]
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: "#324C7B"
                    font.family: "K2D"
                    font.pixelSize: SizeHelper.landscapeBodyFontSize
                }
                Rectangle {
                    visible: picker.defaults[cell.index] === true
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    width: mainText.implicitWidth + 8
                    height: mainText.implicitHeight + 4
                    radius: 4
                    color: "#324C7B"
                    Text {
                        id: mainText
                        anchors.centerIn: parent
                        text: "Main"
                        color: "white"
                        font.pixelSize: SizeHelper.landscapeDetailFontSize
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.itemTapped(cell.index)
                }
            }
        }
    }
}
