pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The day list of a history: the date field that opens the picker, the date bar and one row per stored
// document ({title, number, amount}), or the empty view.
Item {
    id: root
    property var history: ({})
    property bool loading: false
    property real inset: 16
    signal dateTapped()
    signal rowTapped(int index)

    Rectangle {
        id: dateField
        objectName: "historyDate"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: root.inset
        height: 44
        radius: 10
        color: "white"
        border.color: ThemeConfig.fieldBorder
        Image {
            id: searchIcon
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/Vantora/assets/images/search_primary_ic.svg"
            sourceSize.width: 18
            sourceSize.height: 18
        }
        Label {
            anchors.left: searchIcon.right
            anchors.leftMargin: 8
            anchors.right: calendarIcon.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.history.date ?? ""
            elide: Text.ElideRight
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
        Image {
            id: calendarIcon
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/Vantora/assets/images/calendar_ic.svg"
            sourceSize.width: 20
            sourceSize.height: 20
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.dateTapped()
        }
    }
    Rectangle {
        id: dateBar
        anchors.top: dateField.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        height: 36
        color: ThemeConfig.primary
        Label {
            anchors.left: parent.left
            anchors.leftMargin: root.inset
            anchors.verticalCenter: parent.verticalCenter
            text: "วันที่ " + (root.history.date ?? "")
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 14
        }
    }
    ListView {
        id: rows
        objectName: "historyRows"
        anchors.top: dateBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: 1
        model: root.history.rows ?? []
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "historyRow" + row.index
            width: rows.width
            height: 60
            color: ThemeConfig.documentBlue
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: root.inset
                anchors.rightMargin: root.inset
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 16
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: row.modelData.number !== ""
                        text: row.modelData.number
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                }
                Label {
                    text: row.modelData.amount
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.rowTapped(row.index)
            }
        }
    }
    ColumnLayout {
        objectName: "historyEmpty"
        anchors.centerIn: rows
        visible: root.history.empty === true && !root.loading
        spacing: 8
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: 72
            sourceSize.height: 72
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "ไม่พบข้อมูล"
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
    }
}
