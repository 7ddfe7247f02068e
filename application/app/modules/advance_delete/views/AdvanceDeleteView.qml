pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/advance-delete": the day's bills; a bill opens to its lines, and a line slid to the left offers "ลบ".
ScreenPage {
    id: page
    required property AdvanceDeleteController controller
    readonly property int textSize: page.controller.landscape ? 18 : 15

    title: Localizations.local.txtDeleteTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    above: ColumnLayout {
        width: page.width
        spacing: 0
        Rectangle {
            objectName: "deleteDateField"
            Layout.fillWidth: true
            Layout.margins: 12
            implicitHeight: page.landscape ? 52 : 46
            radius: 8
            color: "white"
            border.color: ThemeConfig.primary
            Image {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                sourceSize.width: 44
                sourceSize.height: 44
                source: "qrc:/Vantora/assets/images/search_primary_ic.svg"
            }
            Label {
                anchors.left: searchIcon.right
                anchors.right: calendarIcon.left
                anchors.margins: 10
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: page.controller.dateText
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
            Image {
                id: calendarIcon
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                sourceSize.width: 52
                sourceSize.height: 52
                source: "qrc:/Vantora/assets/images/calendar_ic.svg"
            }
            TapHandler { onTapped: page.controller.onSelectedDate() }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: band.implicitHeight + 14
            color: ThemeConfig.primary
            Label {
                id: band
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: page.controller.dayBandText
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
        }
    }

    Column {
        anchors.centerIn: parent
        visible: page.controller.empty && !page.controller.isLoading
        spacing: 8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            sourceSize.width: 144
            sourceSize.height: 144
            source: "qrc:/Vantora/assets/images/app_icon.svg"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localizations.local.txtDeleteEmpty
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
    }

    ListView {
        id: list
        objectName: "deleteBillList"
        anchors.fill: parent
        anchors.topMargin: 8
        clip: true
        spacing: 6
        model: page.controller.bills
        delegate: Rectangle {
            id: bill
            required property string code
            required property string type
            required property string kindIcon
            required property string customerName
            required property var lineImages
            readonly property bool open: page.controller.revision >= 0 && page.controller.isExpanded(bill.code)
            objectName: "bill_" + bill.code
            width: ListView.view.width
            height: column.implicitHeight
            color: "white"

            Column {
                id: column
                width: parent.width

                Item {
                    objectName: "billHeader_" + bill.code
                    width: parent.width
                    height: Math.max(48, headerRow.implicitHeight + 12)
                    RowLayout {
                        id: headerRow
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        Image {
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            sourceSize.width: 56
                            sourceSize.height: 56
                            source: bill.kindIcon
                        }
                        Label {
                            text: bill.code
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: page.textSize
                            font.weight: Font.Medium
                        }
                        ReportTypeBadge { type: bill.type }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            text: bill.customerName
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: page.textSize - 1
                        }
                        Chevron {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            rotation: bill.open ? 0 : -90
                        }
                    }
                    TapHandler { onTapped: page.controller.toggle(bill.code) }
                }

                Row {
                    visible: !bill.open
                    x: 10
                    height: visible ? 40 : 0
                    spacing: 6
                    Repeater {
                        model: bill.lineImages
                        delegate: LineImage {
                            required property string modelData
                            width: 32
                            height: 32
                            url: modelData
                        }
                    }
                }

                Column {
                    width: parent.width
                    visible: bill.open
                    opacity: bill.open ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    Repeater {
                        model: bill.open ? page.controller.items(bill.code) : []
                        delegate: SwipeDelegate {
                            id: line
                            required property var modelData
                            objectName: "line_" + bill.code + "_" + line.modelData.index
                            width: column.width
                            height: page.landscape ? 64 : 58
                            padding: 0
                            background: Rectangle { color: "white" }
                            contentItem: RowLayout {
                                spacing: 10
                                LineImage {
                                    Layout.leftMargin: 12
                                    Layout.preferredWidth: 40
                                    Layout.preferredHeight: 40
                                    url: line.modelData.materialImage
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        Layout.fillWidth: true
                                        text: line.modelData.materialName
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: ThemeConfig.primary
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: page.textSize
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: line.modelData.weightText
                                        elide: Text.ElideRight
                                        color: ThemeConfig.primary
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: page.textSize - 2
                                    }
                                }
                                Label {
                                    Layout.rightMargin: 12
                                    text: line.modelData.amountText
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: page.textSize
                                }
                            }
                            swipe.right: Rectangle {
                                objectName: "deleteAction"
                                width: line.width / 5
                                height: line.height
                                anchors.right: parent.right
                                color: ThemeConfig.alertRed
                                Label {
                                    anchors.centerIn: parent
                                    text: Localizations.local.txtDeleteSwipeAction
                                    color: "white"
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: page.textSize
                                }
                                TapHandler { onTapped: page.controller.confirmDelete(bill.code, line.modelData.index) }
                            }
                            swipe.onCompleted: page.controller.confirmDelete(bill.code, line.modelData.index)
                        }
                    }
                }
            }
        }
    }

    component LineImage: Rectangle {
        id: picture
        property string url
        radius: width / 2
        color: ThemeConfig.inactiveFill
        clip: true
        Image {
            anchors.fill: parent
            anchors.margins: picture.url.length > 0 ? 0 : 6
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 80
            sourceSize.height: 80
            source: picture.url.length > 0 ? picture.url : "qrc:/Vantora/assets/images/no_photography_icon.svg"
        }
    }
}
